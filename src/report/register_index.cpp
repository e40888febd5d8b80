/*
 * Turns register entries into compact byte strings and keeps them in a SQLite file, one row per
 * folder, beside a version text that says which program made them. Opening checks the file's
 * identity first, and a writer empties and rebuilds a file that does not match. Loading copies all
 * rows out in one read transaction and decodes them afterwards; saving encodes and writes inside
 * one write transaction. The open handle and the damage flag link the calls: a null handle makes
 * loading and saving return false, and damage found by one call makes the next save start from an
 * empty file.
 */
#include "report/register_index.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

#ifdef KW_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include "model/version.h"
#include "util/cp1251.h"
#include "util/platform.h"

namespace kw {

// ---------------------------------------------------------------- entries as bytes

namespace {

class Writer {
 public:
  // Seven bits go to a byte, lowest first, with the top bit set while more follow. 300 becomes AC
  // 02: its low seven bits are 2C, marked with 80, and 300 >> 7 leaves 2. Values below 128 take
  // one byte.
  void U(std::uint64_t v) {
    while (v >= 0x80) {
      out_ += static_cast<char>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    out_ += static_cast<char>(v);
  }
  // The sign moves to the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. A plain cast of -1 would take ten bytes.
  void I(std::int64_t v) {
    U((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void S(const std::string& s) {
    U(s.size());
    out_ += s;
  }
  // The double's eight bytes go out as they lie in memory, so a figure comes back bit for bit,
  // with no rounding through text.
  void D(double d) {
    char b[8];
    std::memcpy(b, &d, 8);
    out_.append(b, 8);
  }
  void Stamp(const FileStamp& s) {
    U(static_cast<std::uint64_t>(s.exists) | (static_cast<std::uint64_t>(s.recent) << 1));
    I(s.size);
    I(s.modified_ns);
    I(s.links);
  }
  void Texts(const std::vector<std::string>& v) {
    U(v.size());
    for (const std::string& s : v) S(s);
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Every read is checked against the end: bytes from a damaged file give
// false, never a read past them or a vast allocation.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool done() const { return ok_ && at_ == in_.size(); }

  // At most ten bytes are taken (shifts 0 to 63). A tenth byte that still has its top bit set is
  // an error, so the shift never reaches 64, which would be undefined.
  std::uint64_t U() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= in_.size()) return Bad();
      const auto b = static_cast<unsigned char>(in_[at_++]);
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    return Bad();
  }
  std::int64_t I() {
    const std::uint64_t u = U();
    // Undoes the writer's folding: for an odd u the right side is all ones and flips every bit, so
    // 1 gives -1 and 3 gives -2; for an even u it is zero, so 2 gives 1.
    return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
  }
  int Int() { return static_cast<int>(I()); }
  std::string S() {
    const std::uint64_t n = U();
    // The length is compared with what remains, not added to the position, as a huge length could
    // overflow that sum. The position never passes the end, so the subtraction cannot wrap.
    if (!ok_ || n > in_.size() - at_) return Bad(), std::string();
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }
  double D() {
    if (in_.size() - at_ < 8) return static_cast<double>(Bad());
    double d;
    std::memcpy(&d, in_.data() + at_, 8);
    at_ += 8;
    return d;
  }
  // A count of things each at least one byte long.
  std::size_t Count() {
    // As each thing takes a byte or more, a count above the bytes left must be false. This bounds
    // every resize made from it by the size of the input.
    const std::uint64_t n = U();
    if (!ok_ || n > in_.size() - at_) return static_cast<std::size_t>(Bad());
    return static_cast<std::size_t>(n);
  }
  FileStamp Stamp() {
    FileStamp s;
    const std::uint64_t flags = U();
    s.exists = flags & 1;
    s.recent = flags & 2;
    s.size = I();
    s.modified_ns = I();
    s.links = I();
    return s;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> v(Count());
    for (std::string& s : v) s = S();
    return v;
  }

 private:
  // The failure sticks: with the position at the end, every later read fails too and gives zero or
  // empty. A decoder can therefore run straight on and ask done() once at the end.
  std::uint64_t Bad() {
    ok_ = false;
    at_ = in_.size();
    return 0;
  }
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

// The bytes carry no field names or tags, so the order of the writes is the format.
// DecodeRegisterEntry must read the same fields in the same order and by the same kinds; a change
// here needs one there.
std::string EncodeRegisterEntry(const RegisterEntry& e) {
  Writer w;
  w.Stamp(e.stamp);
  w.Texts(e.children);
  w.U(e.present.size());
  for (bool p : e.present) w.U(p);
  w.U(e.files.size());
  for (const FileStamp& s : e.files) w.Stamp(s);
  w.U(e.is_act);
  const ActRecord& r = e.record;
  w.S(r.folder);
  w.U(static_cast<std::uint64_t>(r.state));
  for (const std::string* s :
       {&r.number, &r.date, &r.party, &r.customer, &r.well, &r.oilfield, &r.task})
    w.S(*s);
  w.I(r.date_key);
  w.D(r.hours);
  w.D(r.gis);
  w.D(r.charges);
  w.U(r.crew.size());
  for (const CrewLine& c : r.crew) {
    w.S(c.position);
    w.S(c.number);
    w.S(c.name);
    for (double d : {c.well, c.travel, c.base, c.night, c.rk}) w.D(d);
  }
  w.U(r.gis_rows.size());
  for (const GisLine& g : r.gis_rows) {
    w.S(g.code);
    w.S(g.name);
    w.S(g.unit);
    w.D(g.total);
  }
  w.U(r.pvr_rows.size());
  for (const PvrLine& p : r.pvr_rows) {
    w.S(p.code);
    w.S(p.name);
    w.S(p.unit);
    w.D(p.quantity);
    w.U(p.numeric);
  }
  w.Texts(r.unreadable);
  w.I(r.well_from);
  w.I(r.well_to);
  w.I(r.uncounted);
  w.Texts(r.left_out);
  return w.Take();
}

// On false `e` may be partly filled, so the caller must drop it. Bytes left over after the last
// field also count as failure, as they show that the layout differs.
bool DecodeRegisterEntry(std::string_view bytes, RegisterEntry& e) {
  Reader in(bytes);
  e = RegisterEntry();
  e.stamp = in.Stamp();
  e.children = in.Texts();
  e.present.resize(in.Count());
  // The elements of a vector<bool> are packed bits, which a bool& cannot refer to, hence the index
  // in place of the reference loop used for the other lists.
  for (std::size_t i = 0; i < e.present.size(); ++i) e.present[i] = in.U() != 0;
  e.files.resize(in.Count());
  for (FileStamp& s : e.files) s = in.Stamp();
  e.is_act = in.U() != 0;
  ActRecord& r = e.record;
  r.folder = in.S();
  const std::uint64_t state = in.U();
  // Checked before the cast, so that no number above the highest accepted state gets into the
  // enum. A failed read gives 0 and passes here, but done() still refuses the entry.
  if (state > static_cast<std::uint64_t>(ActState::kTooDeep)) return false;
  r.state = static_cast<ActState>(state);
  for (std::string* s : {&r.number, &r.date, &r.party, &r.customer, &r.well, &r.oilfield, &r.task})
    *s = in.S();
  r.date_key = in.Int();
  r.hours = in.D();
  r.gis = in.D();
  r.charges = in.D();
  r.crew.resize(in.Count());
  for (CrewLine& c : r.crew) {
    c.position = in.S();
    c.number = in.S();
    c.name = in.S();
    for (double* d : {&c.well, &c.travel, &c.base, &c.night, &c.rk}) *d = in.D();
  }
  r.gis_rows.resize(in.Count());
  for (GisLine& g : r.gis_rows) {
    g.code = in.S();
    g.name = in.S();
    g.unit = in.S();
    g.total = in.D();
  }
  r.pvr_rows.resize(in.Count());
  for (PvrLine& p : r.pvr_rows) {
    p.code = in.S();
    p.name = in.S();
    p.unit = in.S();
    p.quantity = in.D();
    p.numeric = in.U() != 0;
  }
  r.unreadable = in.Texts();
  r.well_from = in.I();
  r.well_to = in.I();
  r.uncounted = in.Int();
  r.left_out = in.Texts();
  return in.done();
}

// ---------------------------------------------------------------- the file

namespace {

void (*g_save_hook)(int) = nullptr;

}  // namespace

void RegisterIndex::SetSaveHookForTesting(void (*hook)(int rows)) {
  g_save_hook = hook;
}

#ifndef KW_HAVE_SQLITE

bool RegisterIndex::Available() {
  return false;
}
// The handle stays null, so usable() is false and a caller can treat this build like one whose
// index could not be opened.
RegisterIndex::RegisterIndex(const std::string&, Mode mode) : mode_(mode) {
  problem_ = "built without SQLite";
}
RegisterIndex::~RegisterIndex() = default;
bool RegisterIndex::Load(std::vector<std::pair<std::string, RegisterEntry>>&) {
  return false;
}
bool RegisterIndex::Save(const std::vector<std::pair<std::string, const RegisterEntry*>>&,
                         const std::vector<std::string>&) {
  return false;
}

#else

namespace {

// "KWRI" in the file's header: a file of another program is no index.
constexpr int kApplicationId = 0x4B575249;
// Raised whenever the entries' bytes or what the register makes of a folder change.
constexpr int kSchemaVersion = 2;

// What made the entries: an index of another program version or system is made anew.
std::string IndexVersion() {
  // The text is compared as a whole, so a difference in any of its three parts makes the index
  // unfit. Reset() puts it between single quotes in SQL, so it must not contain one.
  return std::to_string(kSchemaVersion) + " " + std::string(kProgramVersion) +
         (kPosix ? " posix" : " windows");
}

// SQLite takes file names in UTF-8 on every system.
std::string SqlitePath(const std::string& path) {
  if (kPosix) return NativePath(path).value_or(path);
  return Cp1251ToUtf8(path);
}

bool Damage(int code) {
  // Extended result codes keep the basic code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
  // 779 & 0xFF is 11, SQLITE_CORRUPT. A busy file or a failed read is not damage and must not lead
  // to emptying the file.
  code &= 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

// A prepared statement, finalized at the end of its scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // `prepared_` keeps the answer to the preparation, while `code_` moves on with each Step().
    // ok() thus says only that the SQL was accepted, not that the last step worked.
    prepared_ = code_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return prepared_ == SQLITE_OK; }
  int code() const { return code_; }
  sqlite3_stmt* get() { return st_; }
  int Step() { return code_ = sqlite3_step(st_); }
  void Reset() {
    // A stepped statement takes no new bindings until it is reset. Save() does this after each row
    // to use one prepared statement for all of them.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  void Blob(int at, std::string_view bytes) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Save() passes a temporary string from
    // the encoder, which is gone before the statement is stepped. Parameters count from 1, result
    // columns from 0.
    sqlite3_bind_blob(st_, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  // The view points into SQLite's memory and holds only until the next step, reset or finalize, so
  // callers copy it into a string.
  std::string_view ColumnBlob(int at) {
    const void* p = sqlite3_column_blob(st_, at);
    return p ? std::string_view(static_cast<const char*>(p),
                                static_cast<std::size_t>(sqlite3_column_bytes(st_, at)))
             : std::string_view();
  }

 private:
  sqlite3_stmt* st_ = nullptr;
  int prepared_;
  int code_;
};

// Decodes each blob into its entry, on a few threads for a large register (a
// start waits for it).
bool DecodeAll(const std::vector<std::string>& blobs,
               std::vector<std::pair<std::string, RegisterEntry>>& entries) {
  const std::size_t n = blobs.size();
  const std::size_t threads =
      n < 2000 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  // Rounded up so that no entry is left over: 5001 entries on 4 threads give chunks of 1251, and
  // the last part takes the remaining 1248. `entries` must already be as long as `blobs`; each
  // thread then writes only its own elements and needs no lock.
  const std::size_t chunk = (n + threads - 1) / threads;
  std::atomic<bool> ok{true};
  const auto part = [&](std::size_t from) {
    for (std::size_t i = from; i < std::min(n, from + chunk) && ok; ++i)
      if (!DecodeRegisterEntry(blobs[i], entries[i].second)) ok = false;
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(part, t * chunk);
  part(0);
  for (std::thread& t : pool) t.join();
  return ok;
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The stored version, "" for none; `code` gets SQLite's answer.
std::string StoredVersion(sqlite3* db, int& code) {
  Statement st(db, "SELECT value FROM meta WHERE key = 'version'");
  if (!st.ok()) {
    code = st.code();
    // No table: a new or foreign file, not a damaged one.
    if ((code & 0xFF) == SQLITE_ERROR) code = SQLITE_OK;
    return std::string();
  }
  std::string v;
  // No row leaves the text empty with a good code, which the callers see as a version that does
  // not match rather than as a failure.
  if (st.Step() == SQLITE_ROW) v = std::string(st.ColumnBlob(0));
  code = st.code() == SQLITE_ROW || st.code() == SQLITE_DONE ? SQLITE_OK : st.code();
  return v;
}

// The value is 0 on failure as well as for a file with no id set, so `code` must be looked at to
// tell them apart.
int PragmaInt(sqlite3* db, const char* sql, int& code) {
  Statement st(db, sql);
  int v = 0;
  if (st.ok() && st.Step() == SQLITE_ROW) v = sqlite3_column_int(st.get(), 0);
  code = st.code() == SQLITE_ROW || st.code() == SQLITE_DONE ? SQLITE_OK : st.code();
  return v;
}

}  // namespace

bool RegisterIndex::Available() {
  return true;
}

RegisterIndex::RegisterIndex(const std::string& path, Mode mode) : mode_(mode) {
  Open(path, mode);
}

RegisterIndex::~RegisterIndex() {
  Close();
}

void RegisterIndex::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void RegisterIndex::Fail(const std::string& what) {
  // The message belongs to the connection, so it is fetched before Close() drops the handle.
  problem_ = what + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : std::string());
  Close();
}

bool RegisterIndex::Open(const std::string& path, Mode mode) {
  const int flags =
      (mode == Mode::kRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
      SQLITE_OPEN_NOMUTEX;
  // SQLite usually gives a handle even when opening fails; Fail() takes the message from it and
  // closes it. Without the create flag, a reader fails here when the file is missing.
  if (sqlite3_open_v2(SqlitePath(path).c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    Fail("cannot open the register index");
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another program saving its changes holds the file for a moment.
  sqlite3_busy_timeout(db_, 2000);
  // A start reads the whole file: mapped, its pages are not copied.
  Exec(db_, "PRAGMA mmap_size = 268435456");
  // Fit() has two kinds of false. A null handle means the file could not be read now and is left
  // alone; an open one means its content does not fit, which a writer may replace.
  if (Fit()) return true;
  if (!db_) return false;
  if (mode == Mode::kRead) {
    Fail("the register index is of another version or damaged");
    return false;
  }
  return Reset();
}

// True when the file is an index of this version (read in one transaction).
bool RegisterIndex::Fit() {
  // One transaction makes the id and the version come from the same state of the file, even if
  // another program rebuilds it in between.
  if (Exec(db_, "BEGIN") != SQLITE_OK) return false;
  int code = SQLITE_OK;
  const int app = PragmaInt(db_, "PRAGMA application_id", code);
  std::string version;
  if (code == SQLITE_OK) version = StoredVersion(db_, code);
  Exec(db_, "COMMIT");
  if (code != SQLITE_OK && !Damage(code)) {
    // Locked for longer than a save takes, or no access: no index this time.
    Fail("cannot read the register index");
    return false;
  }
  // A new, empty file gives id 0 and no version with a good code, so it ends here as false with
  // the handle open, and a writer goes on to make the tables.
  return code == SQLITE_OK && app == kApplicationId && version == IndexVersion();
}

// Empties the file, whatever it held, and makes the tables of this version.
bool RegisterIndex::Reset() {
  damaged_ = false;
  // With this setting on, VACUUM empties the database even when its content is corrupt. It is
  // switched off right after, whether or not that worked, so that a later VACUUM would not wipe
  // the file again.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_RESET_DATABASE, 1, nullptr);
  const int vacuum = Exec(db_, "VACUUM");
  sqlite3_db_config(db_, SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
  if (vacuum != SQLITE_OK) {
    Fail("cannot make the register index anew");
    return false;
  }
  // Another writer may be making it at the same time: the same tables, once.
  const std::string make =
      "BEGIN IMMEDIATE;"
      "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS folders(rel BLOB PRIMARY KEY, entry BLOB NOT NULL);"
      "PRAGMA application_id = " +
      std::to_string(kApplicationId) +
      ";"
      "INSERT OR REPLACE INTO meta VALUES('version', '" +
      IndexVersion() + "');COMMIT;";
  if (Exec(db_, make.c_str()) != SQLITE_OK) {
    // The script stops at its first error, which can leave its transaction open; this ends it.
    Exec(db_, "ROLLBACK");
    Fail("cannot make the register index anew");
    return false;
  }
  return true;
}

// The rows are only copied while the transaction is open and are decoded after it ends, so a slow
// decoding does not hold up another program's save.
bool RegisterIndex::Load(std::vector<std::pair<std::string, RegisterEntry>>& entries) {
  entries.clear();
  if (!db_) return false;
  if (Exec(db_, "BEGIN") != SQLITE_OK) return false;
  bool ok = false;
  int code = SQLITE_OK;
  std::vector<std::string> blobs;
  // Another version may have made it anew since it was opened.
  if (StoredVersion(db_, code) == IndexVersion()) {
    Statement st(db_, "SELECT rel, entry FROM folders");
    ok = st.ok();
    while (ok && st.Step() == SQLITE_ROW) {
      entries.emplace_back(std::string(st.ColumnBlob(0)), RegisterEntry());
      blobs.emplace_back(st.ColumnBlob(1));
    }
    // Any end other than SQLITE_DONE means that the rows stopped early, and a partial list must
    // not pass for the whole index.
    if (ok && st.code() != SQLITE_DONE) {
      ok = false;
      code = st.code();
    }
    if (!st.ok()) code = st.code();
  }
  Exec(db_, "COMMIT");
  // One entry that does not decode rejects the whole load, even though SQLite itself saw nothing
  // wrong.
  if (ok && !DecodeAll(blobs, entries)) {
    ok = false;
    damaged_ = true;
  }
  if (Damage(code)) damaged_ = true;
  if (!ok) entries.clear();
  return ok;
}

bool RegisterIndex::Save(const std::vector<std::pair<std::string, const RegisterEntry*>>& changed,
                         const std::vector<std::string>& removed) {
  if (!db_ || mode_ != Mode::kWrite) return false;
  // After this reset the table is empty, so the index will hold just the entries passed in this
  // call.
  if (damaged_ && !Reset()) return false;
  // IMMEDIATE takes the write lock at the start, so any wait for another writer happens here and
  // the version checked below cannot change before the commit.
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
    if (Damage(sqlite3_errcode(db_))) damaged_ = true;
    return false;
  }
  int code = SQLITE_OK;
  bool ok = StoredVersion(db_, code) == IndexVersion();
  if (ok) {
    Statement put(db_, "INSERT OR REPLACE INTO folders(rel, entry) VALUES(?, ?)");
    Statement drop(db_, "DELETE FROM folders WHERE rel = ?");
    ok = put.ok() && drop.ok();
    int rows = 0;
    for (std::size_t i = 0; ok && i < changed.size(); ++i) {
      put.Blob(1, changed[i].first);
      put.Blob(2, EncodeRegisterEntry(*changed[i].second));
      ok = put.Step() == SQLITE_DONE;
      code = put.code();
      put.Reset();
      // The count starts at 1 and covers changed rows, not removals. The hook runs before COMMIT,
      // so a process that ends in it leaves nothing of this save in the index.
      if (g_save_hook) g_save_hook(++rows);
    }
    for (std::size_t i = 0; ok && i < removed.size(); ++i) {
      drop.Blob(1, removed[i]);
      // Deleting a folder that has no row also ends in SQLITE_DONE, so a repeated removal is no
      // failure.
      ok = drop.Step() == SQLITE_DONE;
      code = drop.code();
      drop.Reset();
    }
  }
  if (ok) {
    code = Exec(db_, "COMMIT");
    ok = code == SQLITE_OK;
  }
  // A COMMIT that fails, for instance on a busy file, can leave the transaction open, and the next
  // save's BEGIN would then be refused. The result is not put in `code`, which keeps the first
  // cause for the damage check.
  if (!ok) Exec(db_, "ROLLBACK");
  if (Damage(code)) damaged_ = true;
  return ok;
}

#endif

}  // namespace kw
