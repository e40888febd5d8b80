// Saves the system refuses: a read-only act folder, a read-only file system
// and a full disk. Each is reported in the error box once, and the act folder
// stays as the last save left it, every file of it.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "format/act_folder.h"
#include "robustness_fixture.h"
#include "session/save.h"
#include "support/unprivileged.h"
#include "util/files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// The order in which a save writes its files.
std::vector<std::string> WriteOrder() {
  std::vector<std::string> names = {"ThisAct.ini"};
  for (int t = 1; t <= kTableCount; ++t)
    for (int c = 0; c < TableColumns(t); ++c) names.push_back(TableFileName(t, c));
  for (const char* page : {"Act-1.txt", "Act-2.txt", "Act.txt"}) names.push_back(page);
  return names;
}

// A small tmpfs of its own, for a real full or read-only file system.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& parent, const std::string& options) : path_(parent + "mnt/") {
    if (::geteuid() != 0) {
      why_ = "mounting a tmpfs needs root";
      return;
    }
    fs::create_directories(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }
  const std::string& why() const { return why_; }
  bool SetReadOnly(bool read_only) {
    return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | (read_only ? MS_RDONLY : 0),
                   nullptr) == 0;
  }

 private:
  std::string path_;
  std::string why_;
  bool mounted_ = false;
};

class WriteFailureTest : public RobustnessTest {
 protected:
  // The files a save of the small act-order and then of the big one leave,
  // as every act folder here goes through the same two saves.
  void SetUp() override {
    RobustnessTest::SetUp();
    const std::string ref = NewAct("REF");
    ASSERT_FALSE(ref.empty());
    session.act = SmallAct();
    ASSERT_TRUE(session.Save(false));
    old_files = FolderFiles(ref);
    session.act = BigAct();
    ASSERT_TRUE(session.Save(false));
    new_files = FolderFiles(ref);
  }

  // A program folder of its own under `root`, with one act-order saved small.
  struct Program {
    ScriptedDialogs dialogs;
    Session session;
    std::string act;
    explicit Program(const std::string& root) : session(root, dialogs) {}
  };
  std::unique_ptr<Program> ProgramIn(const std::string& root) {
    auto p = std::make_unique<Program>(root);
    p->session.Create();
    p->session.Start();
    p->session.lists = CodeLists();
    p->dialogs.inputs.push_back("REF");
    p->act = p->session.NewAct();
    p->session.act = SmallAct();
    EXPECT_TRUE(p->session.Save(false));
    EXPECT_EQ(FolderFiles(p->act), old_files);
    p->dialogs.shown.clear();
    return p;
  }

  // One error box, naming the file the save stopped at.
  static void ExpectOneErrorAbout(const ScriptedDialogs& d, const std::string& file) {
    ASSERT_EQ(d.shown.size(), 1u) << ::testing::PrintToString(d.shown);
    EXPECT_EQ(d.shown[0].rfind("error: ", 0), 0u) << d.shown[0];
    EXPECT_NE(d.shown[0].find(file), std::string::npos) << d.shown[0];
  }

  // Every file wholly of one save, and the new ones all before the old ones:
  // the save wrote in order and stopped at the first refused write.
  struct Outcome {
    int written = 0;         // files of the new save
    std::string stopped_at;  // the first file left as it was ("" when none)
  };
  Outcome ExpectOldThenNew(const std::string& folder) {
    std::vector<std::string> hidden;
    const FileMap now = FolderFiles(folder, &hidden);
    EXPECT_TRUE(hidden.empty()) << "a refused write left " << hidden.front();
    Outcome out;
    for (const std::string& name : WriteOrder()) {
      const std::string& bytes = now.at(name);
      const bool is_old = bytes == old_files.at(name);
      const bool is_new = bytes == new_files.at(name);
      EXPECT_TRUE(is_old || is_new) << name << " is torn";
      if (is_old && is_new) continue;
      if (is_new) {
        EXPECT_EQ(out.stopped_at, "") << name << " was written after an earlier write failed";
        ++out.written;
      } else if (out.stopped_at.empty()) {
        out.stopped_at = name;
      }
    }
    return out;
  }

  FileMap old_files;
  FileMap new_files;
};

TEST_F(WriteFailureTest, ReadOnlyActFolderIsReportedAndKeepsEveryFile) {
  const std::string folder = NewAct("RO");
  session.act = SmallAct();
  ASSERT_TRUE(session.Save(false));
  ASSERT_EQ(FolderFiles(folder), old_files);
  session.act = BigAct();
  dialogs.shown.clear();
  // Root writes into a read-only folder anyway: the save runs as nobody then.
  const std::string why = AsUnprivileged(dir.path(), [&] {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const bool saved = session.Save(false);
    ::chmod(folder.c_str(), 0755);

    EXPECT_FALSE(saved);
    ExpectOneErrorAbout(dialogs, folder + "ThisAct.ini");
    EXPECT_EQ(session.last_error(), dialogs.Messages().at(0));
    EXPECT_EQ(ExpectOldThenNew(folder).stopped_at, "ThisAct.ini");
    EXPECT_EQ(FolderFiles(folder), old_files);

    // Writable again, the same act-order saves whole.
    dialogs.shown.clear();
    EXPECT_TRUE(session.Save(false));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(FolderFiles(folder), new_files);
  });
  if (!why.empty()) GTEST_SKIP() << why;
}

TEST_F(WriteFailureTest, ReadOnlyFileSystemIsReportedAndKeepsEveryFile) {
  TmpfsMount mount(dir.path(), "size=2m");
  if (!mount.mounted()) GTEST_SKIP() << mount.why();
  auto p = ProgramIn(mount.path());
  ASSERT_TRUE(mount.SetReadOnly(true));
  p->session.act = BigAct();
  EXPECT_FALSE(p->session.Save(false));
  ASSERT_TRUE(mount.SetReadOnly(false));
  ExpectOneErrorAbout(p->dialogs, "ThisAct.ini");
  EXPECT_EQ(FolderFiles(p->act), old_files);
}

TEST_F(WriteFailureTest, FullDiskIsReportedAndLeavesTheLastSaveWhole) {
  // A tiny file system: the act folder's 43 small files take a page each, so
  // 64 KiB could not hold even one act-order; 1 MiB holds it with room to fill.
  TmpfsMount mount(dir.path(), "size=1m");
  if (!mount.mounted()) GTEST_SKIP() << mount.why();
  auto p = ProgramIn(mount.path());

  // Fill the disk, then give back two pages: the save's first files fit,
  // those that grow beyond their page do not.
  const std::string filler = mount.path() + "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
  }
  const auto filled = fs::file_size(filler);
  p->session.act = BigAct();
  EXPECT_FALSE(p->session.Save(false));
  ExpectOneErrorAbout(p->dialogs, "ThisAct.ini");
  EXPECT_EQ(FolderFiles(p->act), old_files);

  // Room for the first files only: the save is refused whole, not half done.
  fs::resize_file(filler, filled - 2 * 4096);
  p->dialogs.shown.clear();
  EXPECT_FALSE(p->session.Save(false));
  const Outcome partial = ExpectOldThenNew(p->act);
  EXPECT_EQ(partial.written, 0);
  EXPECT_EQ(partial.stopped_at, "ThisAct.ini");
  EXPECT_EQ(FolderFiles(p->act), old_files);
  ExpectOneErrorAbout(p->dialogs, p->act);

  // Room again: the next save writes everything.
  fs::remove(filler);
  p->dialogs.shown.clear();
  EXPECT_TRUE(p->session.Save(false));
  EXPECT_TRUE(p->dialogs.shown.empty());
  EXPECT_EQ(FolderFiles(p->act), new_files);
}

}  // namespace
}  // namespace kw::test
