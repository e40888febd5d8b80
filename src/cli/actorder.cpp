/*
 * Runs one actorder command per call: it settles the program folder, hands the report, bin and
 * roster commands to their own functions, and parses the operands of the others itself. Those work
 * through one Session, which opens or makes the act-order and does the task, while ShowJson and
 * ShowText only read it. Text is UTF-8 at the edges and Windows-1251 inside, so operands are
 * converted on the way in and output on the way out. Failures of the work itself return 1, and
 * errors in the command line return what Usage gives.
 */
#include "cli/actorder.h"

#include <algorithm>
#include <optional>

#include "cli/json.h"
#include "cli/reports_cli.h"
#include "cli/usage.h"
#include "format/header_fields.h"
#include "format/list_files.h"
#include "format/settings_file.h"
#include "model/ref_list.h"
#include "session/session.h"
#include "util/clock.h"
#include "util/cp1251.h"
#include "util/files.h"
#include "util/platform.h"
#include "util/strings.h"

namespace kw {

using cli::Usage;

namespace {

// Messages go to the terminal one per line; questions are never asked by
// the commands offered here, so they answer Cancel.
class TerminalDialogs : public CancellingDialogs {
 public:
  explicit TerminalDialogs(std::ostream& out) : out_(out) {}

  void Message(const std::string& text) override { Print(text); }
  void ErrorMessage(const std::string& text) override { Print(text); }
  bool Confirm(const std::string& text) override {
    Print(text);
    return false;
  }

 private:
  void Print(const std::string& text) { out_ << Cp1251ToUtf8(text) << '\n'; }
  std::ostream& out_;
};

// A choice as show names it: its code key without "Code".
std::string_view ChoiceName(const HeaderChoice& c) {
  // The key must have at least four characters, or substr throws.
  return c.code_key.substr(4);
}

// Writes the JSON by hand in a fixed order. Each separator goes out before an item rather than
// after it, so no list ends in a stray comma; a new section must keep to that.
void ShowJson(const Session& s, std::ostream& out) {
  const ActContent& a = s.act;
  out << "{\n  \"actFolder\": " << JsonString(s.OpenFolder()) << ",\n";
  out << "  \"isAct\": " << (s.IsActOpen() ? "true" : "false") << ",\n";
  out << "  \"header\": {";
  // Reset before the choices, which are a new object with a first item of their own.
  bool first = true;
  for (const HeaderField& f : kHeaderFields) {
    out << (first ? "\n" : ",\n") << "    \"" << f.key << "\": " << JsonString(a.*f.member);
    first = false;
  }
  out << "\n  },\n  \"choices\": {";
  first = true;
  for (const HeaderChoice& c : kHeaderChoices) {
    out << (first ? "\n" : ",\n") << "    \"" << ChoiceName(c)
        << "\": {\"position\": " << a.*c.member
        << ", \"text\": " << JsonString((s.lists.*c.list).TextAt(a.*c.member)) << "}";
    first = false;
  }
  out << "\n  },\n  \"tables\": {";
  // Tables are numbered from 1, and the number is part of the key: SG1, SG2 and so on.
  for (int t = 1; t <= kTableCount; ++t) {
    const Grid& g = a.table(t);
    out << (t == 1 ? "\n" : ",\n") << "    \"SG" << t << "\": {\"columns\": " << g.cols()
        << ", \"rows\": " << g.rows() << ", \"cells\": [";
    for (int r = 0; r < g.rows(); ++r) {
      out << (r ? ", [" : "[");
      // Cell takes the column first and the row second, while the output nests cells within rows.
      for (int c = 0; c < g.cols(); ++c) out << (c ? ", " : "") << JsonString(g.Cell(c, r));
      out << "]";
    }
    out << "]}";
  }
  out << "\n  },\n";
  // The flag for the last page leaves out its comma, so a page added after page2 must take that
  // flag over.
  auto page = [&](const char* name, const std::vector<std::string>& lines, bool last) {
    out << "  \"" << name << "\": [";
    for (size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : "") << JsonString(lines[i]);
    out << "]" << (last ? "\n" : ",\n");
  };
  page("page1", a.page1, false);
  page("page2", a.page2, true);
  out << "}\n";
}

// The same content as ShowJson, meant for reading: nothing is escaped, so a line break inside a
// value breaks the line here too, and choices carry their full code key.
void ShowText(const Session& s, std::ostream& out) {
  const ActContent& a = s.act;
  auto u = [](const std::string& t) { return Cp1251ToUtf8(t); };
  out << "Act folder: " << u(s.OpenFolder()) << (s.IsActOpen() ? "" : " (no act-order)") << '\n';
  for (const HeaderField& f : kHeaderFields) out << f.key << ": " << u(a.*f.member) << '\n';
  for (const HeaderChoice& c : kHeaderChoices)
    out << c.code_key << ": " << a.*c.member << "  " << u((s.lists.*c.list).TextAt(a.*c.member))
        << '\n';
  for (int t = 1; t <= kTableCount; ++t) {
    const Grid& g = a.table(t);
    out << "\nSG" << t << " (" << g.cols() << " columns, " << g.rows() << " rows)\n";
    for (int r = 0; r < g.rows(); ++r) {
      out << "  " << r << ":";
      for (int c = 0; c < g.cols(); ++c) out << (c ? " | " : " ") << u(g.Cell(c, r));
      out << '\n';
    }
  }
  out << "\nPage 1:\n";
  for (const auto& l : a.page1) out << u(l) << '\n';
  out << "\nPage 2:\n";
  for (const auto& l : a.page2) out << u(l) << '\n';
}

// The lists, for a command that opens an act-order; one that cannot be read
// costs only its drop-down.
void LoadListsQuietly(Session& session) {
  // Only IoError is swallowed, and only for restore. The commands that open an existing folder
  // load the lists strictly in ActorderMain and stop at the same failure.
  try {
    LoadLists(session.lists, session.SysFolder());
  } catch (const IoError&) {
  }
}

// `bin` lists the recycle bin, newest first; `bin --empty` empties it.
int BinCommand(const std::vector<std::string>& args, const std::string& program_folder,
               std::ostream& out, std::ostream& err) {
  // The options are checked in full before a Session exists, so a mistyped argument cannot empty
  // the bin. Giving --empty twice does no harm.
  bool empty = false;
  for (const std::string& a : args) {
    if (a == "--empty")
      empty = true;
    else
      return Usage(err, (a.rfind("--", 0) == 0 ? cli::kUnknownOption : cli::kUnknownArgument) + a);
  }
  // Messages go to the error stream, which keeps standard output to the tab-separated lines: time
  // of deletion, number, folder.
  TerminalDialogs dialogs(err);
  Session session(program_folder, dialogs);
  if (empty) return session.EmptyBinNow() ? 0 : 1;
  for (const BinItem& item : session.BinItems())
    out << Cp1251ToUtf8(item.deleted) << '\t' << Cp1251ToUtf8(item.number) << '\t'
        << Cp1251ToUtf8(item.folder) << '\n';
  return 0;
}

// `roster` adds the people of the act-orders' crews the roster lacks.
int RosterCommand(const std::vector<std::string>& args, const std::string& program_folder,
                  std::ostream& out, std::ostream& err) {
  // The command takes no arguments, so the loop returns on its first pass if there is one.
  for (const std::string& a : args)
    return Usage(err, (a.rfind("--", 0) == 0 ? cli::kUnknownOption : cli::kUnknownArgument) + a);
  TerminalDialogs dialogs(out);
  Session session(program_folder, dialogs);
  // A negative result is the failure; zero, with nobody to add, still counts as success.
  return session.FillRoster() >= 0 ? 0 : 1;
}

}  // namespace

int ActorderMain(const std::vector<std::string>& args_in, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args = args_in;
  // Asked for, the usage is the output, whatever else the line holds.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      out << cli::kUsageText;
      return 0;
    }
  std::string program_folder = ExecutableFolder();
  // Recognised only as the first argument and with a value after it. From "--program-folder DIR
  // show ACT" the erase below leaves "show ACT", so the command is again args[0].
  if (args.size() >= 2 && args[0] == "--program-folder") {
    auto folder = Utf8ToCp1251(args[1]);
    if (!folder) return Usage(err, cli::kProgramFolderNotCp1251);
    // Made absolute before a command can change the current folder. ReportCommand joins names
    // straight onto this string, so it has to end in the separator.
    program_folder = NormalizeDirPathCopy(AbsolutePath(*folder));
    if (!DirExists(program_folder)) return Usage(err, cli::kNoSuchProgramFolder + args[1]);
    args.erase(args.begin(), args.begin() + 2);
  } else if (!ExecutableFolderFitsCp1251()) {
    // Its name would reach the files as some other folder's.
    err << "actorder: " << cli::kOwnFolderNotCp1251 << '\n';
    return 1;
  }
  if (args.empty()) return Usage(err);
  const std::string command = args[0];
  args.erase(args.begin());
  // These three branches get the raw arguments and check them on their own; the options and
  // operand counts below do not apply to them.
  if (IsReportCommand(command)) return ReportCommand(command, args, program_folder, out, err);
  if (command == "bin") return BinCommand(args, program_folder, out, err);
  if (command == "roster") return RosterCommand(args, program_folder, out, err);

  bool compact = false;
  bool json = false;

  std::vector<std::string> operands;
  for (const auto& a : args) {
    // An option is known only to its own command: --compact with show falls through to the unknown
    // option error.
    if (a == "--compact" && command == "save")
      compact = true;
    else if (a == "--json" && command == "show")
      json = true;
    else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
      return Usage(err, cli::kUnknownOption + a);
    else
      operands.push_back(a);
  }
  // copy takes a folder and a number, export a folder and two more operands, and the rest one. A
  // new command with another count must be added here.
  const std::size_t wanted = command == "copy" ? 2 : command == "export" ? 3 : 1;
  if (operands.size() != wanted) return Usage(err, cli::kWrongCount + command);
  std::vector<std::string> texts;
  for (const std::string& o : operands) {
    auto text = Utf8ToCp1251(o);
    if (!text) return Usage(err, cli::kNotCp1251);
    texts.push_back(std::move(*text));
  }
  // A folder named relative to where the tool was started, whatever the
  // commands later make the current folder.
  if (command != "new" && command != "restore") texts[0] = AbsolutePath(texts[0]);
  // A folder for the commands that open one, a number for new and restore. It points into texts,
  // which must not grow after this.
  const std::string* operand = &texts[0];

  // The register commands scripts run report on the error stream, so that
  // their standard output holds only what they made.
  const bool register_command =
      command == "copy" || command == "export" || command == "delete" || command == "restore";
  TerminalDialogs dialogs(register_command ? err : out);
  Session session(program_folder, dialogs);
  // Each command loads and saves at once, with nothing typed between.
  session.set_watch_disk(false);

  if (command == "restore") {
    session.Create();
    LoadListsQuietly(session);
    const auto item = RecycleBin(session.BinFolder()).Latest(*operand);
    if (!item) {
      err << "actorder: " << cli::kNotInBin << operands[0] << '\n';
      return 1;
    }
    // A taken number: the next free one, as the window proposes it.
    std::string number;
    // The number stays empty while the item's folder name is free among the act-orders. Only a
    // clash asks for a new one.
    if (DirExists(session.ActsFolder() + item->folder)) number = session.NextFreeNumber();
    const std::string folder = session.RestoreFromBinAs(*item, number);
    if (folder.empty()) return 1;
    // The path is the only line on standard output, for a script to pick up. Where NativePath has
    // no value, the Windows-1251 name is printed as UTF-8.
    out << NativePath(folder).value_or(Cp1251ToUtf8(folder)) << '\n';
    return 0;
  }

  if (command == "new") {
    session.Create();
    // Read before CreateAct, which would otherwise make the act-order without the settings file's
    // defaults.
    session.defaults = ReadDefaults(session.SettingsFile());
    const std::string folder = session.CreateAct(*operand);
    if (folder.empty()) return 1;
    out << NativePath(NormalizeDirPathCopy(folder)).value_or(Cp1251ToUtf8(folder)) << '\n';
    return 0;
  }
  // From here on the operand is the folder of an existing act-order, so unknown names have to be
  // turned away first.
  if (command != "save" && command != "compose" && command != "show" && !register_command)
    return Usage(err, cli::kUnknownCommand + command);

  if (!DirExists(*operand)) return Usage(err, cli::kNoSuchFolder + operands[0]);
  // copy makes a new act-order, as new and restore do, and like them runs Create first; the other
  // commands here skip it.
  if (command == "copy") session.Create();
  UseDriveSection(session.SettingsFile());
  // Unlike restore, these commands stop when a list cannot be read. show, for one, takes the text
  // of each choice from the lists.
  try {
    LoadLists(session.lists, session.SysFolder());
  } catch (const IoError& e) {
    err << "actorder: " << Cp1251ToUtf8(e.what()) << '\n';
    return 1;
  }
  // Everything after this acts on the folder opened here. show also accepts a folder without an
  // act-order and says so in its output; the others stop at the IsActOpen check.
  session.ChangeFolder(*operand);
  if (command == "show") {
    if (json)
      ShowJson(session, out);
    else
      ShowText(session, out);
    return 0;
  }
  if (!session.IsActOpen()) {
    err << "actorder: " << cli::kNotActFolder << operands[0] << '\n';
    return 1;
  }
  // Both signs are needed: Save must return true and leave no error text behind. Compose is judged
  // by the error text alone.
  if (command == "save") return session.Save(compact) && session.last_error().empty() ? 0 : 1;
  if (command == "compose") {
    session.Compose();
    return session.last_error().empty() ? 0 : 1;
  }
  if (command == "delete") return session.DeleteActNow() ? 0 : 1;
  if (command == "export") return session.ExportActTo(texts[1], texts[2]) ? 0 : 1;
  // copy: the new act-order takes the defaults of the settings file.
  session.defaults = ReadDefaults(session.SettingsFile());
  // Copies the act-order ChangeFolder opened, under the number in the second operand. An empty
  // result means no copy was made.
  const std::string folder = session.CopyActAs(texts[1]);
  if (folder.empty()) return 1;
  out << NativePath(NormalizeDirPathCopy(folder)).value_or(Cp1251ToUtf8(folder)) << '\n';
  return 0;
}

}  // namespace kw
