// The recycle bin: deleted act folders kept whole in the program folder,
// outside Acts, so the companion program never lists them. Each item is a
// folder of its own named after the moment of the delete; it holds the note
// "Deleted.ini" (where the act folder lay and its number) and the act folder
// itself, moved in by one rename as "Act". An item without "Act" is one a
// crash left half made (or half restored) and counts for nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/clock.h"

namespace kw {

inline constexpr const char* kBinFolderName = "Deleted";
inline constexpr int kBinDaysDefault = 90;

struct BinItem {
  std::string id;       // the item's folder name, "YYYYMMDD-HHMMSS-N": sorts by time
  std::string folder;   // the act folder's name under Acts, levels joined by "\"
  std::string number;   // its NumAct when deleted
  std::string deleted;  // dd.mm.yyyy hh:mm:ss
};

class RecycleBin {
 public:
  // `folder`: the bin folder (made when first needed).
  explicit RecycleBin(std::string folder);

  const std::string& folder() const { return folder_; }
  // Whole items, newest first.
  std::vector<BinItem> Items() const;
  // The newest whole item deleted as `number` (its NumAct, or the folder
  // name the number makes; letter case ignored as Windows ignores it).
  std::optional<BinItem> Latest(const std::string& number) const;
  // The act folder inside an item, ending in a separator.
  std::string ActFolder(const BinItem& item) const;

  // Moves the act folder `act_folder` (its name under Acts: `name`) into a
  // new item; nullopt when it cannot be moved. Throws IoError when the item
  // cannot be made. Either way the act folder then stays where it was.
  std::optional<BinItem> Put(const std::string& act_folder, const std::string& name,
                             const std::string& number, const DateTime& now);
  // Moves the item's act folder to `target` (which must not exist yet),
  // first giving it `new_number` as its NumAct when that is not empty.
  // False when it cannot be moved, IoError when it cannot be renumbered;
  // the item then stays in the bin.
  bool Restore(const BinItem& item, const std::string& target, const std::string& new_number);
  // False when the item could not be taken out.
  bool Remove(const BinItem& item);
  // Removes items deleted `days` or more days before `now`, the half made
  // items and the scratch folders an interrupted command left.
  void Tidy(int days, const DateTime& now);
  // Removes every item; false when one could not be removed.
  bool Empty();

 private:
  std::string folder_;  // ends in a separator
};

}  // namespace kw
