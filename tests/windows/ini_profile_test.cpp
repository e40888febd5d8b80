// Our settings-file routines against the system's own profile functions on
// the same files. The companion program reads act folders through
// GetPrivateProfileString, so what it reads must be what we read, and what we
// write must read back through it exactly as written.
//
// Where Wine is known to differ from Windows (as tests run on Windows, Wine's
// own conformance tests among them, have shown), the difference is reported,
// not failed: our reader and writer follow Windows, as the unit tests hold.
// Wine's writer also rewrites the whole file (blank lines dropped, "k = v"
// turned into "k=v"), so our bytes are compared with its bytes only once that
// is taken into account.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/ini.h"
#include "util/strings.h"

namespace kw {
namespace {

using test::ReadAll;
using test::TempDir;
using test::W;
using test::WriteAll;

constexpr char kDefault[] = "<default>";

// What the system reads, or nullopt when it gave the default. The buffer is
// that of Delphi's TIniFile.ReadString, through which the companion reads.
std::optional<std::string> SystemRead(const std::string& file, const std::string& section,
                                      const std::string& key) {
  std::string buf(2048, '\0');
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kDefault, buf.data(),
                                     static_cast<DWORD>(buf.size()), file.c_str());
  buf.resize(n);
  if (buf == kDefault) return std::nullopt;
  return buf;
}

void SystemWrite(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
  ASSERT_TRUE(
      WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush the cache
}

// Every section's keys as the system lists them.
std::vector<std::pair<std::string, std::string>> SystemKeys(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string sections(65536, '\0');
  sections.resize(GetPrivateProfileSectionNamesA(
      sections.data(), static_cast<DWORD>(sections.size()), file.c_str()));
  for (std::size_t s = 0; s < sections.size(); s = sections.find('\0', s) + 1) {
    const std::string section = sections.c_str() + s;
    std::string keys(65536, '\0');
    keys.resize(GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(),
                                         static_cast<DWORD>(keys.size()), file.c_str()));
    for (std::size_t k = 0; k < keys.size(); k = keys.find('\0', k) + 1)
      out.emplace_back(section, keys.c_str() + k);
  }
  return out;
}

// Bytes made readable in a report line.
std::string Show(const std::optional<std::string>& bytes) {
  if (!bytes) return "(default)";
  std::string out = "\"";
  for (unsigned char c : *bytes) {
    char hex[8];
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c == '\\') {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return test::U(out + "\"");
}

void Report(const std::string& line) {
  std::printf("[  INFO    ] %s\n", line.c_str());
  std::fflush(stdout);
}

class IniProfileTest : public ::testing::Test {
 protected:
  // A file of its own for every use: the system caches profile files.
  std::string NewFile() { return dir_.path() + "f" + std::to_string(++files_) + ".ini"; }
  TempDir dir_;
  int files_ = 0;
};

// ------------------------------------------------------------ hand-edited files

struct Lookup {
  std::string section, key;
};

struct HandEdited {
  const char* what;
  std::string text;
  std::vector<Lookup> lookups;
};

std::vector<HandEdited> HandEditedFiles() {
  const std::string long_value(3000, 'x');
  return {
      {"letter case of sections and keys",
       "[Sec]\r\nKey=v\r\n[other]\r\nKEY2=w\r\n",
       {{"sEC", "kEY"}, {"SEC", "key"}, {"OTHER", "key2"}, {"Sec", "Other"}, {"other", "Key"}}},
      {"blanks around names and values",
       "  [Sec]  \r\n \tKey \t=  v\t \r\nK2 = a b \r\nK3=\v v \v\r\n",
       {{"Sec", "Key"}, {"Sec", "K2"}, {"Sec", "K3"}, {" Sec ", " Key "}}},
      {"blanks inside the brackets", "[ Sec ]\r\nK=v\r\n", {{"Sec", "K"}, {" Sec ", "K"}}},
      {"duplicate sections and keys",
       "[S]\r\nA=1\r\nA=2\r\n[T]\r\nX=0\r\n[S]\r\nA=3\r\nB=4\r\n[s]\r\nC=5\r\n",
       {{"S", "A"}, {"S", "B"}, {"T", "X"}, {"s", "C"}}},
      {"an empty key name", "[S]\r\n=v\r\n = w\r\nK=x\r\n", {{"S", ""}, {"S", " "}, {"S", "K"}}},
      {"a comment after the section header", "[S] ; note\r\nK=v\r\n", {{"S", "K"}}},
      {"comments",
       "; top\r\n[S]\r\n;A=1\r\nA=2 ;c\r\n#B=3\r\n  ;C=4\r\n",
       {{"S", "A"}, {"S", "#B"}, {"S", "B"}, {"S", "C"}}},
      {"a comment looked up by its text", "[S]\r\n;A=1\r\n  ;C=4\r\n", {{"S", ";A"}, {"S", ";C"}}},
      {"a missing final line end", "[S]\r\nA=1\r\nB=2", {{"S", "A"}, {"S", "B"}}},
      {"a header as the last line", "[S]\r\nA=1\r\n[T]", {{"S", "A"}, {"T", "A"}}},
      {"LF-only line ends", "[S]\nA=1\n[T]\nB=2\n", {{"S", "A"}, {"T", "B"}, {"S", "B"}}},
      {"CR-only line ends", "[S]\rA=1\r[T]\rB=2\r", {{"S", "A"}, {"T", "B"}}},
      {"quotes around values",
       "[S]\r\nK1=\"a b\"\r\nK2='x'\r\nK3=\"a'\r\nK4=\"\"s\"\"\r\nK5=\"\r\nK6=\"\"\r\n"
       "K7=  \"  v  \"  \r\nK8=\"a\" b\r\nK9=\"a\r\n",
       {{"S", "K1"},
        {"S", "K2"},
        {"S", "K3"},
        {"S", "K4"},
        {"S", "K5"},
        {"S", "K6"},
        {"S", "K7"},
        {"S", "K8"},
        {"S", "K9"}}},
      {"K=a=b", "[S]\r\nK=a=b\r\nL==\r\nM = = x\r\n", {{"S", "K"}, {"S", "L"}, {"S", "M"}}},
      {"lines before the first section", "K=v\r\nL=w\r\n[S]\r\nA=1\r\n", {{"S", "K"}, {"S", "A"}}},
      {"lines before the first section, under an empty section name",
       "K=v\r\n[S]\r\nA=1\r\n",
       {{"", "K"}}},
      {"[Sec]x", "[Sec]x\r\nK=v\r\n", {{"Sec", "K"}, {"Secx", "K"}, {"Sec]x", "K"}}},
      {"empty values", "[S]\r\nK=\r\nL= \t \r\n", {{"S", "K"}, {"S", "L"}}},
      {"a line without =", "[S]\r\nA\r\nB=1\r\n", {{"S", "A"}, {"S", "B"}}},
      {"a [ line without ]", "[S]\r\n[T\r\nA=1\r\n", {{"S", "A"}, {"T", "A"}}},
      {"blank lines", "\r\n[S]\r\n\r\n   \r\nK=v\r\n\r\n", {{"S", "K"}}},
      {"a blank inside a key name", "[S]\r\nA B=1\r\n", {{"S", "A B"}, {"S", "A"}}},
      {"a byte-order mark", "\xEF\xBB\xBF[S]\r\nA=1\r\n[T]\r\nB=2\r\n", {{"S", "A"}, {"T", "B"}}},
      {"a long value", "[S]\r\nA=" + long_value + "\r\n", {{"S", "A"}}},
  };
}

// Where Wine's reader is known to differ from Windows: what Windows reads is
// what the unit tests hold our reader to.
const std::map<std::string, std::string>& WineReaderDiffers() {
  static const std::map<std::string, std::string> known = {
      {"a comment looked up by its text",
       "Windows skips a line starting with \";\"; Wine takes it for a key whose name starts with "
       "\";\""},
      {"lines before the first section, under an empty section name",
       "on Windows lines before the first section are never found; Wine files them under a "
       "section with an empty name"},
      {"a byte-order mark",
       "on Windows a UTF-8 byte-order mark breaks the first line; Wine reads the file as UTF-8"},
  };
  return known;
}

TEST_F(IniProfileTest, WeReadHandEditedFilesAsTheSystemDoes) {
  for (const HandEdited& c : HandEditedFiles()) {
    SCOPED_TRACE(c.what);
    const std::string file = NewFile();
    WriteAll(file, c.text);
    const IniDocument doc(c.text);
    const auto known = WineReaderDiffers().find(c.what);
    bool differed = false;
    for (const Lookup& l : c.lookups) {
      SCOPED_TRACE("[" + l.section + "] " + l.key);
      const std::optional<std::string> system = SystemRead(file, l.section, l.key);
      const std::optional<std::string> ours = doc.Find(l.section, l.key);
      // IniReadString trims what it found, or gives the default.
      const std::string ours_trimmed = IniReadString(file, l.section, l.key, kDefault);
      const std::string system_trimmed = system ? TrimCopy(*system) : std::string(kDefault);
      if (known != WineReaderDiffers().end()) {
        if (ours != system) {
          differed = true;
          Report(std::string(c.what) + " [" + l.section + "] " + l.key + ": Wine reads " +
                 Show(system) + ", we read " + Show(ours) + " (" + known->second + ")");
        }
        continue;
      }
      EXPECT_EQ(ours, system) << "system " << Show(system) << ", ours " << Show(ours);
      EXPECT_EQ(ours_trimmed, system_trimmed);
    }
    if (known != WineReaderDiffers().end() && !differed)
      Report(std::string(c.what) + ": Wine now reads this as we do");
  }
}

// The companion's system runs in the Russian code page. Names spelled alike
// must be found alike; our reader also folds the case of Russian letters,
// where Wine folds ASCII letters only, and that difference is reported.
TEST_F(IniProfileTest, RussianNames) {
  if (GetACP() != 1251)
    GTEST_SKIP() << "the ANSI code page is " << GetACP()
                 << ", not 1251 (run Wine with LC_ALL=ru_RU.UTF-8)";
  const std::string text = W("[Общие]\r\nКлюч=Знач\r\nёлка=1\r\n[ЁЖ]\r\nА=2\r\n");
  const std::string file = NewFile();
  WriteAll(file, text);
  const Lookup same_case[] = {{W("Общие"), W("Ключ")},
                              {W("Общие"), W("ёлка")},
                              {W("ЁЖ"), W("А")},
                              {W("ЕЖ"), W("А")},
                              {W("Общие"), W("елка")}};
  for (const Lookup& l : same_case) {
    SCOPED_TRACE(test::U(l.section + "|" + l.key));
    EXPECT_EQ(IniDocument(text).Find(l.section, l.key), SystemRead(file, l.section, l.key));
  }
  const Lookup other_case[] = {{W("ОБЩИЕ"), W("кЛЮЧ")}, {W("общие"), W("ЁЛКА")}, {W("ёж"), W("а")}};
  for (const Lookup& l : other_case) {
    SCOPED_TRACE(test::U(l.section + "|" + l.key));
    const auto ours = IniDocument(text).Find(l.section, l.key);
    EXPECT_TRUE(ours.has_value());
    const auto system = SystemRead(file, l.section, l.key);
    if (system != ours)
      Report(test::U("[" + l.section + "] " + l.key) + ": Wine reads " + Show(system) +
             ", we read " + Show(ours) + " (Wine folds the case of ASCII letters only)");
  }
}

// ------------------------------------------------------------ files we wrote

struct Write {
  std::string section, key, value;
};

struct WriteScenario {
  const char* what;
  std::optional<std::string> start;  // nullopt: no file
  std::vector<Write> writes;
};

std::vector<WriteScenario> WriteScenarios() {
  return {
      {"into a new file", std::nullopt, {{"S", "A", "1"}, {"S", "B", "2"}, {"T", "C", "3"}}},
      {"existing keys",
       "[COMMON]\r\nItsAct=1\r\nNumAct=5\r\n\r\n[KELVOR]\r\nNumAct = 5\r\nNumSkv=12\r\n",
       {{"common", "numact", "7"}, {"KELVOR", "NumAct", "7"}}},
      {"new keys in existing sections",
       "[S]\r\na=1\r\n;comment\r\n\r\n[T]\r\nz=9\r\n",
       {{"S", "b", "2"}, {"S", "c", "3"}, {"T", "y", "8"}}},
      {"new sections after a last line without line end",
       "[A]\r\nx=1",
       {{"B", "k", "v"}, {"C", "k", "w"}}},
      {"values with quotes",
       std::nullopt,
       {{"S", "a", "\"ABC\""},
        {"S", "b", "'x'"},
        {"S", "c", "\"a"},
        {"S", "d", "\""},
        {"S", "e", "''"},
        {"S", "f", "\"  v  \""},
        {"S", "g", "a\""},
        {"S", "h", "\"a\" b \"c\""}}},
      {"awkward values",
       "[S]\r\nk=old\r\n",
       {{"S", "k", "a=b ;c"},
        {"S", "l", "[not a section]"},
        {"S", "m", "#"},
        {"S", "n", "  padded  "},
        {"S", "o", ""},
        {"S", "p", W("Текст ё №5")},
        {"S", "q", std::string(2000, 'q')},
        {"S", "r", "tab\tinside"}}},
      {"a file with LF-only line ends", "[S]\na=1\nb=2\n", {{"S", "a", "9"}, {"S", "c", "3"}}},
      {"duplicate sections and keys",
       "[S]\r\na=1\r\na=2\r\n[S]\r\nb=2\r\n",
       {{"S", "a", "3"}, {"S", "b", "4"}}},
      {"lines before the first section", "k=0\r\n[S]\r\n", {{"S", "k", "1"}}},
      {"the same key again", "[S]\r\nk=1\r\n", {{"S", "k", "2"}, {"S", "k", "3"}}},
  };
}

TEST_F(IniProfileTest, TheSystemReadsBackWhatWeWrote) {
  for (const WriteScenario& c : WriteScenarios()) {
    SCOPED_TRACE(c.what);
    const std::string pristine = NewFile();
    const std::string ours = NewFile();
    if (c.start) {
      WriteAll(pristine, *c.start);
      WriteAll(ours, *c.start);
    }
    for (const Write& w : c.writes) IniWriteString(ours, w.section, w.key, w.value);

    // Every value as written (we store it trimmed of blanks), the last write winning.
    std::map<std::pair<std::string, std::string>, std::string> written;
    for (const Write& w : c.writes)
      written[{UpperCopy(w.section), UpperCopy(w.key)}] = TrimCopy(w.value);
    for (const Write& w : c.writes) {
      SCOPED_TRACE("[" + w.section + "] " + w.key);
      const std::string expected = written[{UpperCopy(w.section), UpperCopy(w.key)}];
      EXPECT_EQ(SystemRead(ours, w.section, w.key), expected) << Show(ReadAll(ours));
      EXPECT_EQ(IniReadString(ours, w.section, w.key, kDefault), TrimCopy(expected));
    }
    // Every other key reads as it did before.
    if (c.start) {
      for (const auto& [section, key] : SystemKeys(pristine)) {
        if (written.count({UpperCopy(section), UpperCopy(key)})) continue;
        SCOPED_TRACE("untouched [" + section + "] " + key);
        EXPECT_EQ(SystemRead(ours, section, key), SystemRead(pristine, section, key));
      }
    }
  }
}

// Our bytes as Wine's writer would lay them out: every line rewritten, blank
// lines dropped, blanks around "=" removed, CR LF after every line.
std::string AsWineRewritesIt(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = TrimCopy(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    if (line.empty()) continue;
    std::size_t eq = line.find('=');
    if (line[0] != '[' && eq != std::string::npos)
      line = TrimCopy(line.substr(0, eq)) + "=" + TrimCopy(line.substr(eq + 1));
    out += line + "\r\n";
  }
  return out;
}

// Where our bytes differ from the system writer's beyond Wine's rewrite, and why ours are right.
const std::map<std::string, std::string>& OurWriterDiffers() {
  static const std::map<std::string, std::string> known = {
      {"new keys in existing sections",
       "Windows puts a new key after the section's last key line and leaves comments in place; "
       "Wine takes a comment for a key and puts the new key after it"},
      {"values with quotes",
       "a value that begins and ends with the same quote gets one more pair of double quotes, "
       "which the reader strips; the system's writer stores the value as given, and it reads "
       "back without its quotes"},
  };
  return known;
}

TEST_F(IniProfileTest, OurBytesBesideTheSystemWriter) {
  int same = 0, rewritten = 0, other = 0;
  for (const WriteScenario& c : WriteScenarios()) {
    SCOPED_TRACE(c.what);
    const std::string ours = NewFile();
    const std::string system = NewFile();
    if (c.start) {
      WriteAll(ours, *c.start);
      WriteAll(system, *c.start);
    }
    for (const Write& w : c.writes) {
      IniWriteString(ours, w.section, w.key, w.value);
      SystemWrite(system, w.section, w.key, TrimCopy(w.value));
    }
    const std::string our_bytes = ReadAll(ours);
    const std::string system_bytes = ReadAll(system);
    if (our_bytes == system_bytes) {
      ++same;
      continue;
    }
    if (AsWineRewritesIt(our_bytes) == system_bytes) {
      ++rewritten;
      Report(std::string(c.what) + ": the same but for Wine's rewrite of the whole file");
      continue;
    }
    ++other;
    const auto known = OurWriterDiffers().find(c.what);
    if (known == OurWriterDiffers().end()) {
      ADD_FAILURE() << "ours " << Show(our_bytes) << "\nsystem " << Show(system_bytes);
      continue;
    }
    Report(std::string(c.what) + " (" + known->second + "):\n             ours   " +
           Show(our_bytes) + "\n             system " + Show(system_bytes));
    for (const Write& w : c.writes) {
      const auto back = SystemRead(system, w.section, w.key);
      if (back != TrimCopy(w.value))
        Report("  [" + w.section + "] " + w.key + " written " + Show(TrimCopy(w.value)) +
               " by the system's writer reads back as " + Show(back));
    }
  }
  Report("byte comparison: " + std::to_string(same) + " identical, " + std::to_string(rewritten) +
         " differing only by Wine's rewrite, " + std::to_string(other) + " differing otherwise");
}

}  // namespace
}  // namespace kw
