/*
 * Feeds AddListEntry scripted answers and checks the four things it can touch: the list in memory,
 * the list's file, the boxes shown and the return value. The parameterised tests run once for each
 * list kind, with the captions and file name taken from AddCase. An accepted entry goes into the
 * list and the file is rewritten; a refused one must leave both as they were. The two plain tests
 * at the end cover numbered entries and a write that fails.
 */
#include "session/add_list_entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "format/list_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace kw {
namespace {

using test::ReadAll;
using test::ScriptedDialogs;
using test::TempDir;
using test::W;
using test::WriteAll;

using Lines = std::vector<std::string>;

// ---- F5: adding an entry --------------------------------------------------

struct AddCase {
  // GoogleTest finds this by argument lookup and prints the file name for a failing case instead
  // of the raw bytes of the struct.
  friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.file; }
  ListKind kind;
  const char* caption;
  const char* duplicate;
  const char* file;
};

class AddListEntryTest : public ::testing::TestWithParam<AddCase> {
 protected:
  std::string InputShown() const {
    return "input: " + W(GetParam().caption) + "|" + W("Введите название") + "|";
  }
  TempDir dir_;
  Lists lists_;
  ScriptedDialogs dialogs_;
};

// The whole file is written anew, not just extended: the old LF lines come out with CR LF, and the
// empty middle line survives as an entry of its own. Upper-casing covers ё and Latin letters as
// well.
TEST_P(AddListEntryTest, TrimmedUpperCasedEntryIsAppendedAndTheFileRewritten) {
  const auto& c = GetParam();
  const std::string path = dir_.path() + c.file;
  WriteAll(path, W("ПЕРВЫЙ\n\nВТОРОЙ"));  // LF endings, no final line end
  LoadLists(lists_, dir_.path());
  dialogs_.inputs.push_back(W("  ооо «ёлка» oil  "));

  EXPECT_TRUE(AddListEntry(lists_, c.kind, dir_.path(), dialogs_));

  EXPECT_EQ(dialogs_.shown, Lines{InputShown()});
  EXPECT_EQ(ListOf(lists_, c.kind).entries(),
            (Lines{W("ПЕРВЫЙ"), "", W("ВТОРОЙ"), W("ООО «ЁЛКА» OIL")}));
  EXPECT_EQ(ReadAll(path), W("ПЕРВЫЙ\r\n\r\nВТОРОЙ\r\nООО «ЁЛКА» OIL\r\n"));
}

TEST_P(AddListEntryTest, DuplicateInOtherCaseIsRefusedWithTheMessage) {
  const auto& c = GetParam();
  const std::string path = dir_.path() + c.file;
  // Ends in a bare LF on purpose: a rewrite would turn it into CR LF, so equal bytes prove that
  // the file was left alone.
  const std::string original = W("ТАТНЕФТЬ\n");
  WriteAll(path, original);
  LoadLists(lists_, dir_.path());
  dialogs_.inputs.push_back(W(" Татнефть "));

  EXPECT_FALSE(AddListEntry(lists_, c.kind, dir_.path(), dialogs_));

  EXPECT_EQ(dialogs_.shown, (Lines{InputShown(), "message: " + W(c.duplicate)}));
  EXPECT_EQ(ListOf(lists_, c.kind).entries(), Lines{W("ТАТНЕФТЬ")});
  EXPECT_EQ(ReadAll(path), original) << "the file must not be rewritten";
}

TEST_P(AddListEntryTest, BlanksOrCancelChangeNothing) {
  const auto& c = GetParam();
  for (std::optional<std::string> answer :
       {std::optional<std::string>("    "), std::optional<std::string>(""),
        std::optional<std::string>()}) {
    // Fresh objects for each answer, so that shown holds the one input box of this round. The last
    // answer, an empty optional, stands for a cancelled box.
    Lists lists;
    ScriptedDialogs dialogs;
    dialogs.inputs.push_back(answer);
    EXPECT_FALSE(AddListEntry(lists, c.kind, dir_.path(), dialogs));
    EXPECT_EQ(dialogs.shown, Lines{InputShown()});
    EXPECT_TRUE(ListOf(lists, c.kind).empty());
    EXPECT_FALSE(FileExists(dir_.path() + c.file));
  }
}

// LoadLists is not called and no file exists, so the entry starts both the list and its file. The
// other three kinds must stay empty and without a file.
TEST_P(AddListEntryTest, FirstEntryCreatesTheFileAndTouchesNoOtherList) {
  const auto& c = GetParam();
  dialogs_.inputs.push_back(W("12=бурение"));
  EXPECT_TRUE(AddListEntry(lists_, c.kind, dir_.path(), dialogs_));
  EXPECT_EQ(ReadAll(dir_.path() + c.file), W("12=БУРЕНИЕ\r\n"));
  for (ListKind other : {ListKind::kZak, ListKind::kMesto, ListKind::kTask, ListKind::kSp}) {
    if (other == c.kind) continue;
    EXPECT_TRUE(ListOf(lists_, other).empty());
    EXPECT_FALSE(FileExists(dir_.path() + ListFileName(other)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AddListEntryTest,
    ::testing::Values(
        AddCase{ListKind::kZak, "Новый заказчик", "Такой заказчик в списке уже есть", "LZak.txt"},
        AddCase{ListKind::kMesto, "Новое Месторождение", "Такое месторождение в списке уже есть",
                "LMesto.txt"},
        AddCase{ListKind::kTask, "Новая Задача", "Такая задача в списке уже есть", "LTask.txt"},
        AddCase{ListKind::kSp, "Новый Спуск-подъем в справочнике",
                "Такой Спуско-Подъем в списке уже есть", "LSP.txt"}),
    [](const auto& info) {
      std::string file = ListFileName(info.param.kind);
      // GoogleTest allows no dot in a test name: for "LZak.txt" the dot is at 4, and three
      // characters from position 1 give "Zak".
      return file.substr(1, file.find('.') - 1);
    });

// The code 14 comes from the text before the equals sign, not from the entry's position, which is
// 0 here. Trimming and upper-casing leave that prefix intact.
TEST(AddListEntryFlowTest, NumberedTaskBecomesANumberedEntry) {
  TempDir dir;
  Lists lists;
  ScriptedDialogs dialogs;
  dialogs.inputs.push_back(W(" 14=освоение скв. "));
  ASSERT_TRUE(AddListEntry(lists, ListKind::kTask, dir.path(), dialogs));
  ASSERT_EQ(lists.task.size(), 1);
  EXPECT_EQ(lists.task.at(0), W("14=ОСВОЕНИЕ СКВ."));
  EXPECT_EQ(CompanionCode(lists.task.at(0), 0), 14);
  EXPECT_EQ(NamePart(lists.task.at(0)), W("ОСВОЕНИЕ СКВ."));
}

TEST(AddListEntryFlowTest, RefusedWriteReachesTheCaller) {
  TempDir dir;
  Lists lists;
  ScriptedDialogs dialogs;
  dialogs.inputs.push_back("NEW");
  // The fault outlives the call that sets it, so the destructor clears it however the test ends;
  // otherwise later tests could not write.
  struct FaultGuard {
    FaultGuard() {
      SetWriteFaultForTesting([](std::string_view) { return true; });
    }
    ~FaultGuard() { SetWriteFaultForTesting(nullptr); }
  } fault;
  // A failed write leaves as an exception, not as an error box, so the caller has to catch IoError
  // and report it.
  EXPECT_THROW(AddListEntry(lists, ListKind::kZak, dir.path(), dialogs), IoError);
  EXPECT_FALSE(FileExists(dir.path() + "LZak.txt"));
}

}  // namespace
}  // namespace kw
