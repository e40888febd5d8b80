/*
 * Runs the folder chooser against scripted answers in a temporary directory, checking its result,
 * the start folder it offers and the path it leaves in the caller's string.
 */
#include "session/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::FsPath;
using test::ScriptedDialogs;
using test::TempDir;

TEST(ChooseDirectoryTest, NormalisedChoiceThatExists) {
  TempDir dir_;
  const std::string root_ = dir_.path();
  // Only "start" and "chosen" are created; the cases naming "never" and "gone" rely on those
  // staying absent.
  fs::create_directories(FsPath(root_ + "start"));
  fs::create_directories(FsPath(root_ + "chosen"));
  // The chosen folder is normalised: upper-cased on Windows.
  const std::string chosen_after = kPosix ? dir_.path("chosen/") : UpperCopy(dir_.path("chosen/"));
  struct Case {
    const char* what;
    std::string folder;
    // An empty optional plays the user cancelling.
    std::optional<std::string> answer;
    std::string shown_start;
    bool result;
    // Checked even when the result is false: a cancel keeps the old text, while choosing the
    // absent "gone" still replaces it with the normalised "gone/".
    std::string folder_after;
  };
  const Case cases[] = {
      {"existing start, chosen", " " + root_ + "start ", root_ + "chosen", root_ + "start", true,
       chosen_after},
      {"missing start begins from nothing", root_ + "never", dir_.path("chosen/"), "", true,
       chosen_after},
      {"cancel leaves the folder", root_ + "start", std::nullopt, root_ + "start", false,
       root_ + "start"},
      {"chosen folder that does not exist", "", root_ + "gone", "", false,
       kPosix ? dir_.path("gone/") : UpperCopy(dir_.path("gone/"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedDialogs dialogs;
    dialogs.folders.push_back(c.answer);
    std::string folder = c.folder;
    EXPECT_EQ(ChooseDirectory(dialogs, folder), c.result);
    // Comparing the whole list also proves that nothing else was shown, even for a missing folder.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"folder: " + c.shown_start});
    EXPECT_EQ(folder, c.folder_after);
  }
}

}  // namespace
}  // namespace kw
