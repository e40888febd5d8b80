// Shared by the robustness tests: a program folder with a fixed clock, two
// act-orders that differ in every file, and a look at a folder's files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/act_content.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "support/session_fixture.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace kw::test {

// Name -> bytes of a folder's files.
using FileMap = std::map<std::string, std::string>;

// Every plain file of the folder; names starting with "." (a write's
// temporary files) go to `hidden` when it is given.
FileMap FolderFiles(const std::string& folder, std::vector<std::string>* hidden = nullptr);

// The GIS and PVR lists both act-orders draw their codes from.
Lists CodeLists();
// A full act-order: every table filled, 300 GIS rows, 50 PVR rows.
ActContent BigAct();
// A small one with other values everywhere, so that every file differs.
ActContent SmallAct();

// A started program folder whose GIS and PVR lists know both act-orders' codes.
class RobustnessTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session.lists = CodeLists();
  }
};

}  // namespace kw::test
