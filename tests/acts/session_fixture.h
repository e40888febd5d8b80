// A program folder in a temporary folder, a scripted user and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "acts/session.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/clock.h"
#include "util/platform.h"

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
    return ReadAll(NativePath(folder + name).value_or(""));
  }

  DateTime now{2026, 12, 17, 10, 20, 30};
  TempDir dir;
  ScriptedDialogs dialogs;
  Session session{dir.path(), dialogs};
};

}  // namespace kw::test
