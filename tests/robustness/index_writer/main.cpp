// kw_index_writer ACTS INDEX: what the window's first reading does to the
// register index: read it, look at every folder, read the changed ones and
// write them back. Exit 0 when written, 3 when the index could not be used.
#include "report/register_reader.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  kw::RegisterIndex index(argv[2], kw::RegisterIndex::Mode::kWrite);
  if (!index.usable()) return 3;
  kw::RegisterReader reader(argv[1]);
  reader.LoadIndex(index);
  reader.Refresh(kw::RegisterCheck::kFolders);
  return reader.SaveIndex(index) ? 0 : 3;
}
