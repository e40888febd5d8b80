// Input nobody should give the program, and what it must do with it: never
// crash, keep every byte it can, and say so when it refuses.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "format/act_folder.h"
#include "format/settings_file.h"
#include "output/form.h"
#include "robustness_fixture.h"
#include "session/save.h"
#include "support/wait.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/strings.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Bytes of every value, NUL, CR and LF more often than the rest.
std::string Garbage(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) {
    const unsigned r = rng() % 300;
    c = r < 256 ? static_cast<char>(r) : r < 270 ? '\0' : r < 285 ? '\n' : '\r';
  }
  return s;
}

// How a table file's lines come back as cells: an empty line keeps its row as a blank.
std::vector<std::string> AsCells(const std::vector<std::string>& lines) {
  std::vector<std::string> cells;
  for (const std::string& l : lines) cells.push_back(l.empty() ? " " : l);
  return cells;
}

// Every file and folder under `root`, as paths relative to it.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out.insert(fs::relative(e.path(), root).string());
  return out;
}

class HostileTest : public RobustnessTest {
 protected:
  // An act folder holding only ThisAct.ini with the marker (and `extra` after it).
  std::string MarkedFolder(const std::string& name, const std::string& extra = "") {
    const std::string folder = session.ActsFolder() + name + "/";
    WriteAll(folder + "ThisAct.ini", "[COMMON]\r\nItsAct=1\r\n" + extra);
    return folder;
  }
};

// ---------------------------------------------------------------- garbage in every file

TEST_F(HostileTest, GarbageSettingsOfAnActAreNoActAndAreNeverOverwritten) {
  const std::string folder = session.ActsFolder() + "G/";
  const std::string garbage = Garbage(20000, 1);
  WriteAll(folder + "ThisAct.ini", garbage);
  ActContent act;
  EXPECT_FALSE(LoadAct(act, session.lists, folder));
  EXPECT_EQ(act.num_act, "???");
  EXPECT_EQ(act.num_party, "0");
  EXPECT_FALSE(SaveAct(act, session.lists, dialogs, false, folder));
  EXPECT_EQ(ReadAll(folder + "ThisAct.ini"), garbage);
  EXPECT_EQ(Tree(folder), std::set<std::string>{"ThisAct.ini"});
}

TEST_F(HostileTest, NulAndHighBytesInActValuesAndLinesSurviveASave) {
  const std::string value("12\0\x98\xff 34", 8);
  const std::string junk = Garbage(3000, 2);
  // Lines of junk, none of which reads as a section, between the keys.
  std::string junk_lines;
  for (const std::string& line : SplitLines(junk))
    if (line.find_first_of("[=") == std::string::npos) junk_lines += line + "\r\n";
  const std::string folder =
      MarkedFolder("N", junk_lines + "NumAct=" + value + "\r\n" + junk_lines);
  session.ChangeFolder(folder);
  EXPECT_EQ(session.act.num_act, value);
  ASSERT_TRUE(session.Save(false));
  // New keys go after the last key line, the companion section to the end;
  // the junk stays where it was, byte for byte.
  const std::string ini = ReadAll(folder + "ThisAct.ini");
  EXPECT_EQ(ini.find("[COMMON]\r\nItsAct=1\r\n" + junk_lines + "NumAct=" + value + "\r\n"), 0u);
  EXPECT_NE(ini.find("\r\n" + junk_lines + "[KELVOR]\r\n"), std::string::npos);
  session.ChangeFolder(folder);
  EXPECT_EQ(session.act.num_act, value);
}

TEST_F(HostileTest, GarbageTableFileKeepsEveryLineInItsRowThroughASave) {
  // The GIS "Nsp" column is free text no check touches.
  const auto lines = SplitLines(Garbage(30000, 3));
  const std::string folder = MarkedFolder("T");
  std::string codes;
  for (std::size_t i = 0; i < lines.size(); ++i) codes += "\r\n";
  WriteAll(folder + "SG6_0.txt", codes);
  WriteAll(folder + "SG6_1.txt", Garbage(30000, 3));
  session.ChangeFolder(folder);
  ASSERT_EQ(session.act.table(kGis).rows(), static_cast<int>(lines.size()));
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(ReadAll(folder + "SG6_1.txt"), JoinLinesCrLf(AsCells(lines)));
}

TEST_F(HostileTest, GarbageListsAreReadLineByLineAndMergedBack) {
  const std::string gis = Garbage(40000, 4);
  const std::string zak = Garbage(40000, 5);
  WriteAll(session.SysFolder() + "LGIS.txt", gis);
  WriteAll(session.SysFolder() + "LZak.txt", zak);
  session.Start();
  EXPECT_EQ(session.lists.gis.entries(), SplitLines(gis));
  EXPECT_EQ(session.lists.zak.entries(), SplitLines(zak));
  // A code holding NUL bytes is found like any other.
  const auto& entries = session.lists.gis.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto eq = entries[i].find('=');
    if (eq == std::string::npos || entries[i].substr(0, eq).find('\0') == std::string::npos)
      continue;
    const int found = session.lists.gis.FindCode(entries[i].substr(0, eq));
    EXPECT_GE(found, 0);
    EXPECT_LE(found, static_cast<int>(i));
  }
  session.Close();
  EXPECT_EQ(ReadAll(session.SysFolder() + "LGIS.txt"), gis)
      << "the companion list is never written";
  // Nothing added: the file holds every line already and stays as it was.
  EXPECT_EQ(ReadAll(session.SysFolder() + "LZak.txt"), zak);
  // An entry added goes after every line the file holds, each as it was read.
  session.Start();
  dialogs.inputs.push_back(std::string("NEW ENTRY"));
  session.AddListEntry(ListKind::kZak);
  EXPECT_EQ(ReadAll(session.SysFolder() + "LZak.txt"),
            JoinLinesCrLf(SplitLines(zak)) + "NEW ENTRY\r\n");
}

TEST_F(HostileTest, GarbageTemplateGivesItsLinesWithOnlyTheRunsFilled) {
  std::string tmpl = Garbage(20000, 6);
  for (std::size_t i = 100; i < tmpl.size(); i += 97) tmpl.replace(i, 5, "@@@@@");
  WriteAll(session.TemplateFile(), tmpl);
  const std::string folder = NewAct("TPL");
  ASSERT_FALSE(folder.empty());
  session.Compose();
  const auto lines = SplitLines(tmpl);
  const auto& page1 = session.act.page1;
  ASSERT_EQ(page1.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(page1[i].size(), lines[i].size()) << "line " << i;
    for (std::size_t p = 0; p < lines[i].size(); ++p) {
      if (lines[i][p] != '@') {
        ASSERT_EQ(page1[i][p], lines[i][p]) << "line " << i << " at " << p;
      }
    }
  }
  EXPECT_EQ(ReadAll(folder + "Act-1.txt"), JoinLinesCrLf(page1));
}

TEST_F(HostileTest, GarbageProgramSettingsGiveTheDefaultsAndKeepTheirBytes) {
  std::string garbage;
  for (const std::string& line : SplitLines(Garbage(20000, 7)))
    if (line.find('[') == std::string::npos) garbage += line + "\n";
  WriteAll(session.SettingsFile(), garbage);
  session.Start();
  EXPECT_EQ(session.defaults.num_party, "0");
  EXPECT_EQ(session.defaults.name_ge, W("Зарвинская ГЭ"));
  session.Close();
  const std::string after = ReadAll(session.SettingsFile());
  EXPECT_EQ(after.substr(0, garbage.size()), garbage);
  EXPECT_EQ(IniReadString(session.SettingsFile(), "DEFAULT", "NameGE", ""), W("Зарвинская ГЭ"));
}

// ---------------------------------------------------------------- sizes

TEST_F(HostileTest, TenMegabyteLineIsKeptWhereTheFormatKeepsIt) {
  const std::string line(10 << 20, 'z');
  // A table cell keeps it whole through a save.
  const std::string folder = MarkedFolder("L", "NumAct=" + line + "\r\n");
  WriteAll(folder + "SG6_1.txt", "Nsp\r\n" + line + "\r\n");
  WriteAll(session.SysFolder() + "LZak.txt", line + "\r\nX\r\n");
  session.Start();
  session.ChangeFolder(folder);
  EXPECT_EQ(session.act.table(kGis).Cell(1, 1), line);
  // A settings value reads as Windows reads it: its first 2047 characters.
  EXPECT_EQ(session.act.num_act, line.substr(0, 2047));
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(SplitLines(ReadAll(folder + "SG6_1.txt")).at(1), line);
  session.Close();
  EXPECT_EQ(ReadAll(session.SysFolder() + "LZak.txt"), line + "\r\nX\r\n");
}

// Files over 64 MB (sparse here, so they cost no disk) are refused with a
// message naming them, nothing of them is read, and nothing is written back
// over them: an act file, a list and the template.
TEST_F(HostileTest, FilesOverTheLimitAreRefusedAndNeverWrittenBack) {
  const auto over = static_cast<std::uintmax_t>(kMaxFileBytes) + 1;
  const std::string folder = MarkedFolder("BIG", "NumAct=B\r\n");
  WriteAll(folder + "SG6_0.txt", "Code\r\n101\r\n");
  WriteAll(folder + "SG6_1.txt", "");
  fs::resize_file(folder + "SG6_1.txt", over);
  const FileMap before = FolderFiles(folder);
  const std::string refused = W("Файл больше 64 МБ, программа его не читает и не пишет: ");

  dialogs.shown.clear();
  session.ChangeFolder(folder);
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"error: " + refused + folder + "SG6_1.txt"}));
  EXPECT_EQ(session.act.num_act, "???");  // nothing of it shown
  for (const bool compact : {false, true}) {
    dialogs.shown.clear();
    EXPECT_FALSE(session.Save(compact));
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{"error: " + refused + folder + "SG6_1.txt"}));
  }
  dialogs.shown.clear();
  session.Compose();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(FolderFiles(folder), before);
  EXPECT_EQ(fs::file_size(folder + "SG6_1.txt"), over);

  // A list: refused at start, never written over at close or by F5.
  const std::string zak = session.SysFolder() + "LZak.txt";
  WriteAll(zak, "");
  fs::resize_file(zak, over);
  {
    ScriptedDialogs d;
    Session next(dir.path(), d);
    next.Create();
    next.Start();
    EXPECT_EQ(d.shown, (std::vector<std::string>{"error: " + refused + zak}));
    EXPECT_TRUE(next.lists.zak.empty());
    d.shown.clear();
    next.Close();
    EXPECT_EQ(d.shown, (std::vector<std::string>{"error: " + refused + zak}));
  }
  EXPECT_EQ(fs::file_size(zak), over);

  // The template: compose refuses and writes nothing.
  fs::remove(zak);
  const std::string ok = NewAct("OK");
  const FileMap ok_before = FolderFiles(ok);
  WriteAll(session.TemplateFile(), "");
  fs::resize_file(session.TemplateFile(), over);
  dialogs.shown.clear();
  session.Compose();
  EXPECT_EQ(dialogs.shown,
            (std::vector<std::string>{"error: " + refused + session.TemplateFile()}));
  EXPECT_EQ(FolderFiles(ok), ok_before);
}

// Every GIS or PVR row costs its eight cells however short its line: a
// table file of more lines than kMaxTableRows is refused like a file over
// 64 MB, and the act-order is never saved over it.
TEST_F(HostileTest, TableFilesOfMoreRowsThanTheLimitAreRefused) {
  const std::string refused =
      W("В таблице больше 200000 строк, программа её не читает и не пишет: ");
  std::string lines;
  for (int i = 0; i < kMaxTableRows; ++i) lines += "1\r\n";
  const std::string folder = MarkedFolder("ROWS");
  WriteAll(folder + "SG7_0.txt", lines);
  session.ChangeFolder(folder);
  EXPECT_EQ(session.act.table(kPvr).rows(), kMaxTableRows);  // the limit itself loads
  EXPECT_TRUE(dialogs.shown.empty());

  WriteAll(folder + "SG7_0.txt", lines + "1\r\n");
  session.ChangeFolder(folder);
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"error: " + refused + folder + "SG7_0.txt"}));
  EXPECT_EQ(session.act.table(kPvr).Cell(0, 1), "");  // nothing of it shown
  dialogs.shown.clear();
  EXPECT_FALSE(session.Save(true));
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"error: " + refused + folder + "SG7_0.txt"}));
  EXPECT_EQ(ReadAll(folder + "SG7_0.txt"), lines + "1\r\n");
  EXPECT_FALSE(fs::exists(folder + "SG7_1.txt"));
}

TEST_F(HostileTest, HundredThousandLineTableFiles) {
  const std::string folder = MarkedFolder("H");
  std::string codes = "Code\r\n", stages;
  for (int i = 0; i < 100000; ++i) {
    codes += std::to_string(100 + i % 400) + "\r\n";
    stages += "08:00\r\n";
  }
  WriteAll(folder + "SG6_0.txt", codes);
  WriteAll(folder + "SG1_1.txt", stages);
  session.ChangeFolder(folder);
  // The GIS table takes every line as a row; a fixed table drops what it has no row for.
  EXPECT_EQ(session.act.table(kGis).rows(), 100001);
  EXPECT_EQ(session.act.table(kStages).rows(), 13);
  ASSERT_TRUE(session.Save(false));
  EXPECT_EQ(SplitLines(ReadAll(folder + "SG6_6.txt")).size(), 100001u);
  EXPECT_EQ(SplitLines(ReadAll(folder + "SG6_6.txt")).back(),
            ListLineField(session.lists.gis.at((100000 - 1) % 400), 2));
  EXPECT_EQ(SplitLines(ReadAll(folder + "SG1_1.txt")).size(), 13u);
}

TEST_F(HostileTest, OpenTableFileOfOneOrNoLineKeepsACaptionAndOneDataRow) {
  for (const std::string& text : {std::string("Code\r\n"), std::string(), std::string("101")}) {
    const std::string folder = MarkedFolder("S");
    WriteAll(folder + "SG6_0.txt", text);
    WriteAll(folder + "SG7_0.txt", text);
    session.ChangeFolder(folder);
    EXPECT_EQ(session.act.table(kGis).rows(), 2) << text;
    EXPECT_EQ(session.act.table(kPvr).rows(), 2) << text;
    ASSERT_TRUE(session.Save(true));
    EXPECT_EQ(SplitLines(ReadAll(folder + "SG6_0.txt")).size(), 2u);
  }
}

TEST_F(HostileTest, DuplicateSectionsAndKeysTheFirstWinsAndTheRestStay) {
  const std::string rest = "[KELVOR]\r\nNumAct=k\r\n[COMMON]\r\nNumAct=third\r\nNumSkv=late\r\n";
  const std::string folder =
      MarkedFolder("D", "NumAct=first\r\nNumAct=second\r\nNumParty=5\r\n" + rest);
  session.ChangeFolder(folder);
  EXPECT_EQ(session.act.num_act, "first");
  EXPECT_EQ(session.act.num_party, "5");
  EXPECT_EQ(session.act.num_skv, "") << "a key of the second COMMON section is never read";
  session.act.num_act = "new";
  ASSERT_TRUE(session.Save(false));
  const std::string ini = ReadAll(folder + "ThisAct.ini");
  EXPECT_NE(ini.find("NumAct=new\r\nNumAct=second\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[COMMON]\r\nNumAct=third\r\nNumSkv=late\r\n"), std::string::npos) << ini;
  session.ChangeFolder(folder);
  EXPECT_EQ(session.act.num_act, "new");

  WriteAll(session.SettingsFile(),
           "[DEFAULT]\r\nNumParty=1\r\nNumParty=2\r\n[DEFAULT]\r\nNumParty=3\r\nNameParty=x\r\n");
  session.Start();
  EXPECT_EQ(session.defaults.num_party, "1");
  EXPECT_EQ(session.defaults.name_party, "");
}

// ---------------------------------------------------------------- act numbers

TEST(HostileNumberTest, NumbersThatCannotNameAFolderInsideActsCreateNothingOutsideIt) {
  enum Outcome { kRefused, kWriteError, kInsideActs };
  const struct {
    std::string number;
    Outcome outcome;
    const char* folder;  // for kInsideActs: the folder made under Acts
  } cases[] = {
      {"..", kRefused, ""},
      {".", kRefused, ""},
      {"x\\..\\..\\..\\escaped", kRefused, ""},
      {"\\root", kRefused, ""},
      {"C:evil", kRefused, ""},
      {"D:\\Kelvor_W\\Acts\\1", kRefused, ""},
      {"../../escaped", kInsideActs, ".._.._escaped"},
      {"a/b", kInsideActs, "a_b"},
      {std::string(300, 'A'), kWriteError, ""},
      {W("Ж") + std::string(299, '\xC6'), kWriteError, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U(c.number.substr(0, 40)));
    TempDir root;
    const std::string program = root.path() + "p/q/";
    ScriptedDialogs dialogs;
    Session session(program, dialogs);
    session.Create();
    session.Start();
    const auto before = Tree(root.path());
    dialogs.shown.clear();
    dialogs.inputs.push_back(c.number);
    const std::string made = session.NewAct();
    auto after = Tree(root.path());
    switch (c.outcome) {
      case kRefused:
        EXPECT_EQ(made, "");
        EXPECT_EQ(
            dialogs.Messages(),
            std::vector<std::string>{W("Недопустимый номер Акт-Наряда: \"") + c.number + "\""});
        EXPECT_EQ(after, before);
        break;
      case kWriteError:
        EXPECT_EQ(made, "");
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].rfind("error: ", 0), 0u) << dialogs.shown[1];
        EXPECT_EQ(after, before);
        break;
      case kInsideActs: {
        EXPECT_EQ(made, session.ActsFolder() + c.folder + "/");
        for (const std::string& p : before) after.erase(p);
        const std::string inside = "p/q/Acts/" + std::string(c.folder);
        EXPECT_EQ(after, (std::set<std::string>{inside, inside + "/ThisAct.ini"}));
        break;
      }
    }
  }
}

// ---------------------------------------------------------------- relay folder

class HostileRelayTest : public RobustnessTest {
 protected:
  // A fake relay that records its working folder and its arguments, each
  // start in a file of its own (the two starts run at the same time).
  void InstallRelay(const std::string& relay_native) {
    fs::create_directories(relay_native);
    WriteAll(relay_native + "/Tyvrel.exe",
             "#!/bin/sh\n{ printf 'cwd=%s\\n' \"$(pwd -P)\"; printf 'argc=%s\\n' \"$#\";"
             " for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; } > '" +
                 calls + "'/call.$$.tmp && mv '" + calls + "'/call.$$.tmp '" + calls +
                 "'/call.$$\n");
    fs::permissions(relay_native + "/Tyvrel.exe", fs::perms::owner_all);
  }
  // The records of `starts` finished starts, waiting for them a while.
  std::multiset<std::string> Records(std::size_t starts) {
    std::multiset<std::string> records;
    WaitUntil([&] {
      records.clear();
      for (const auto& e : fs::directory_iterator(calls))
        if (e.path().extension() != ".tmp") records.insert(ReadAll(e.path().string()));
      return records.size() >= starts;
    });
    return records;
  }
  std::string calls = dir.path() + "calls";
};

TEST_F(HostileRelayTest, RelayFolderNamesReachTheRelayUnchangedAndNoShellReadsThem) {
  const std::string names[] = {
      "relay dir with blanks",
      "it's \"quoted\"",
      "$(touch pwned) `touch pwned2`; touch pwned3 & | > <",
      "*?[]~!#%^{}=,",
      "папка печати",
  };
  ASSERT_FALSE(NewAct("R").empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::remove_all(calls);
    fs::create_directories(calls);
    const std::string native = dir.path() + name;
    InstallRelay(native);
    const std::string relay = W(native) + "/";
    dialogs.shown.clear();
    dialogs.folders = {relay};
    dialogs.confirms = {true, true};
    session.RelayPrint();
    ASSERT_EQ(dialogs.Messages().back(), W("Весь Акт-Наряд - слинял в принтер !"))
        << ::testing::PrintToString(dialogs.shown);
    const std::string cwd = fs::canonical(native).string();
    EXPECT_EQ(Records(2), (std::multiset<std::string>{"cwd=" + cwd + "\nargc=1\narg=Act-1.txt\n",
                                                      "cwd=" + cwd + "\nargc=1\narg=Act-2.txt\n"}));
    EXPECT_TRUE(FileExists(relay + "Act-1.txt"));
    EXPECT_EQ(IniReadString(session.SettingsFile(), "DEFAULT", "DirTermOut", ""), relay);
  }
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().rfind("pwned", 0), std::string::npos) << e.path();
  EXPECT_FALSE(fs::exists("pwned"));
}

// ---------------------------------------------------------------- templates

TEST_F(HostileTest, TemplateRunOf255IsFilledToItsWidth) {
  WriteAll(session.TemplateFile(), "[" + std::string(255, '@') + "]\r\n");
  const std::string folder = NewAct("W255");
  session.act.num_act = "W255";
  session.Compose();
  ASSERT_EQ(session.act.page1.size(), 1u);
  EXPECT_EQ(session.act.page1[0], "[W255" + std::string(251, ' ') + "]");
}

TEST_F(HostileTest, TemplateOfTenThousandRunsFillsTheFirst152AndKeepsTheRest) {
  std::string line;
  for (int i = 0; i < 10000; ++i) line += "@@ ";
  WriteAll(session.TemplateFile(), line + "\r\n" + line + "\r\n");
  ASSERT_FALSE(NewAct("R10K").empty());
  session.Compose();
  const auto& page1 = session.act.page1;
  ASSERT_EQ(page1.size(), 2u);
  ASSERT_EQ(page1[0].size(), line.size());
  EXPECT_EQ(page1[0].substr(0, 6), "R1 17 ");  // number and date cut to their runs
  EXPECT_EQ(page1[0].substr(152 * 3), line.substr(152 * 3));
  EXPECT_EQ(page1[1], line);
  EXPECT_EQ(std::count(page1[0].begin(), page1[0].begin() + 152 * 3, '@'), 0);
}

}  // namespace
}  // namespace kw::test
