// Golden act folders: each case under tests/data/acts/<case>/ holds an
// optional input folder (`input/`, opened as Acts/<case>), optional lists and
// template (`sys/`, the program's !SYS), the steps (`steps.txt`) and what the
// steps must leave: the open act folder's files (`expected/act/`) and what the
// user was shown (`expected/log.txt`), compared byte for byte.
//
// KW_REGENERATE_GOLDEN=1 rewrites the expected files from this run instead,
// for review in git.
//
// clang-format off
// Steps, one a line (UTF-8; "#" starts a comment line):
//   new NUMBER                   the new-act command, typing NUMBER
//   open                         the act list moves to the open folder again (a reload)
//   set FIELD VALUE              a header field (num_skv, prostoi, ...); VALUE is the rest of the line
//   choose LIST POSITION         zak, task, mesto or sp
//   cell TABLE COL ROW VALUE     a table cell (TABLE 1..7); VALUE is the rest of the line
//   save | save compact          leaving a table | the save button
//   compose                      the output form
//   clock HH:MM:SS               the fixed clock's time of day
//   show                         the act-order as loaded, into the log
// clang-format on
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "format/header_fields.h"
#include "support/session_fixture.h"
#include "util/files.h"
#include "util/strings.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

fs::path CasesRoot() {
  return FsPath(KW_TEST_DATA_DIR) / "acts";
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(CasesRoot(), ec))
    if (e.is_directory()) names.push_back(Utf8Name(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadPath(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WritePath(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << p;
}

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) files[Utf8Name(e.path().filename())] = ReadPath(e.path());
  return files;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A header field or choice by its member's name; null for none.
std::string* HeaderField(ActContent& a, const std::string& name) {
  for (const kw::HeaderField& f : kHeaderFields)
    if (f.name == name) return &(a.*f.member);
  return nullptr;
}

int* Choice(ActContent& a, const std::string& name) {
  for (const HeaderChoice& c : kHeaderChoices)
    if (c.name == name) return &(a.*c.member);
  return nullptr;
}

// The act-order as the window shows it, in UTF-8.
std::string Dump(Session& s) {
  ActContent& a = s.act;
  std::string out = "act open: " + std::string(s.IsActOpen() ? "yes" : "no") + "\n";
  for (const kw::HeaderField& f : kHeaderFields)
    out += std::string(f.name) + ": [" + U(a.*f.member) + "]\n";
  for (const HeaderChoice& c : kHeaderChoices)
    out += std::string(c.name) + ": " + std::to_string(a.*c.member) + "\n";
  for (int t = 1; t <= kTableCount; ++t) {
    const Grid& g = a.table(t);
    out += "SG" + std::to_string(t) + " " + std::to_string(g.cols()) + "x" +
           std::to_string(g.rows()) + "\n";
    for (int r = 0; r < g.rows(); ++r) {
      out += "  " + std::to_string(r) + ":";
      for (int c = 0; c < g.cols(); ++c) out += " [" + U(g.Cell(c, r)) + "]";
      out += "\n";
    }
  }
  for (const auto& l : a.page1) out += "page1: " + U(l) + "\n";
  for (const auto& l : a.page2) out += "page2: " + U(l) + "\n";
  return out;
}

// Splits off the first blank-separated word of `rest`.
std::string Word(std::string& rest) {
  const auto end = rest.find(' ');
  std::string w = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return w;
}

class GoldenActFolder : public SessionTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    const fs::path sys = CasesRoot() / GetParam() / "sys";
    if (fs::is_directory(sys)) CopyFolder(sys, FsPath(dir.path("!SYS")));
    SessionTest::SetUp();
  }

  // Program paths in the log read the same on every machine: the program
  // folder as "<program>/", the separators after it as "/".
  std::string Portable(std::string text) const {
    for (const std::string& p : {dir.path(), AsOpened(dir.path())}) {
      for (std::size_t at; !p.empty() && (at = text.find(p)) != std::string::npos;) {
        text.replace(at, p.size(), "<program>/");
        for (std::size_t i = at + 10; i < text.size() && text[i] != '\n' && text[i] != '"'; ++i)
          if (text[i] == '\\') text[i] = '/';
      }
    }
    return text;
  }

  void Run(const std::string& line, std::string& log) {
    std::string rest = W(line);
    const std::string op = Word(rest);
    if (op == "new") {
      NewAct(rest);
    } else if (op == "open") {
      session.ChangeFolder(session.current_folder());
    } else if (op == "set") {
      std::string* field = HeaderField(session.act, Word(rest));
      ASSERT_NE(field, nullptr) << line;
      *field = rest;
    } else if (op == "choose") {
      int* choice = Choice(session.act, Word(rest));
      ASSERT_NE(choice, nullptr) << line;
      *choice = std::stoi(rest);
    } else if (op == "cell") {
      const int table = std::stoi(Word(rest));
      const int col = std::stoi(Word(rest));
      const int row = std::stoi(Word(rest));
      session.act.table(table).SetCell(col, row, rest);
    } else if (op == "save") {
      session.Save(rest == "compact");
    } else if (op == "compose") {
      session.Compose();
    } else if (op == "clock") {
      ASSERT_EQ(std::sscanf(rest.c_str(), "%d:%d:%d", &now.hour, &now.minute, &now.second), 3)
          << line;
    } else if (op == "show") {
      log += Dump(session);
    } else {
      FAIL() << "unknown step: " << line;
    }
  }
};

TEST_P(GoldenActFolder, StepsLeaveTheExpectedFiles) {
  const fs::path root = CasesRoot() / GetParam();
  const fs::path input = root / "input";
  if (fs::is_directory(input)) {
    CopyFolder(input, FsPath(dir.path("Acts/") + GetParam()));
    session.ChangeFolder(session.ActsFolder() + GetParam());
  }
  std::istringstream steps(ReadPath(root / "steps.txt"));
  ASSERT_FALSE(steps.str().empty()) << "no steps in " << root;
  std::string log;
  for (std::string line; std::getline(steps, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t shown_before = dialogs.shown.size();
    log += "> " + line + "\n";
    Run(line, log);
    if (HasFatalFailure()) return;
    for (std::size_t i = shown_before; i < dialogs.shown.size(); ++i)
      log += U(dialogs.shown[i]) + "\n";
  }
  log = Portable(log);
  const auto actual = FilesIn(FsPath(DiskPath(session.OpenFolder())));

  const fs::path expected = root / "expected";
  const char* regenerate = std::getenv("KW_REGENERATE_GOLDEN");
  if (regenerate && std::string(regenerate) == "1") {
    fs::remove_all(expected);
    for (const auto& [name, bytes] : actual) WritePath(expected / "act" / FsPath(name), bytes);
    WritePath(expected / "log.txt", log);
    GTEST_SKIP() << "expected files rewritten: " << expected.string();
  }

  ASSERT_TRUE(fs::is_directory(expected)) << "no expected files; run with KW_REGENERATE_GOLDEN=1";
  EXPECT_EQ(log, ReadPath(expected / "log.txt"));
  const auto wanted = FilesIn(expected / "act");
  for (const auto& [name, bytes] : wanted) {
    auto it = actual.find(name);
    if (it == actual.end()) {
      ADD_FAILURE() << name << " was not written";
      continue;
    }
    EXPECT_EQ(it->second, bytes) << name;
  }
  for (const auto& [name, bytes] : actual)
    EXPECT_TRUE(wanted.count(name)) << name << " was written but is not expected";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenActFolder, ::testing::ValuesIn(CaseNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kw::test
