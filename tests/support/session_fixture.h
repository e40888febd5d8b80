// A program folder in a temporary folder, a scripted user and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/clock.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw::test {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClockForTesting([this] { return now; });
    session.Create();
    session.Start();
  }
  void TearDown() override { SetClockForTesting({}); }

  // Creates an act-order through the new-act command and returns its folder.
  std::string NewAct(const std::string& number) {
    dialogs.inputs.push_back(number);
    return session.NewAct();
  }
  // A file of the program's own (Windows-1251) path.
  std::string File(const std::string& folder, const std::string& name) {
    return ReadAll(DiskPath(folder + name));
  }
  // A folder as the act list holds it: normalised, which upper-cases it on Windows.
  static std::string AsOpened(const std::string& folder) {
    return kPosix ? folder : UpperCopy(folder);
  }
  // Hidden to the mask copy: a leading "." on POSIX, the attribute on Windows.
  static void MakeHidden(const std::string& utf8_path) {
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesW(FsPath(utf8_path).c_str(), FILE_ATTRIBUTE_HIDDEN)) << utf8_path;
#else
    ASSERT_EQ(FsPath(utf8_path).filename().string().front(), '.') << utf8_path;
#endif
  }

  DateTime now{2026, 12, 17, 10, 20, 30};
  TempDir dir;
  ScriptedDialogs dialogs;
  Session session{dir.path(), dialogs};
};

}  // namespace kw::test
