// SettingsStore: SQLite-backed key -> int32 table, with crash-safe writes and recovery from
// unreadable files. Depends on the SQLite C API, POSIX file calls and <filesystem>.
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

namespace bw {

namespace fs = std::filesystem;

namespace store_detail {
void DbCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void StmtFinalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
}  // namespace store_detail

using store_detail::DbPtr;
using store_detail::StmtPtr;

namespace {

constexpr const char* kFileName = "settings.db";
// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// The only values the table accepts; the CHECK keeps hand-edited files from smuggling in
// anything GetInt could not return exactly.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL"
    "  CHECK (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    ") WITHOUT ROWID";

// Thrown while opening when the file's contents, not the disk or the folder, are at fault;
// Open answers it by moving the file aside. Still a StoreError should it ever escape.
struct Unreadable : StoreError {
  using StoreError::StoreError;
};

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string SqliteReason(sqlite3* db, int rc) {
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

bool IsContentError(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// For failures while opening: bad contents become Unreadable, anything else (locks, I/O,
// permissions) is reported as is, because moving a healthy file aside would hide progress.
[[noreturn]] void ThrowOpening(sqlite3* db, int rc, const std::string& context) {
  const std::string reason = SqliteReason(db, rc);
  if (IsContentError(rc)) throw Unreadable(reason);
  throw StoreError(context + ": " + reason);
}

StmtPtr PrepareOpening(sqlite3* db, const char* sql, const std::string& context) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) ThrowOpening(db, rc, context);
  return stmt;
}

void ExecOpening(sqlite3* db, const char* sql, const std::string& context) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowOpening(db, rc, context);
}

// Runs a one-column query and returns its first row as an integer (0 when there is none).
int64_t QueryInt(sqlite3* db, const char* sql, const std::string& context) {
  StmtPtr stmt = PrepareOpening(db, sql, context);
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) return sqlite3_column_int64(stmt.get(), 0);
  if (rc != SQLITE_DONE) ThrowOpening(db, rc, context);
  return 0;
}

// Fails with a reason naming the folder when settings could not be saved there.
void EnsureWritableFolder(const fs::path& dir) {
  if (dir.empty()) throw StoreError("Settings folder path is empty");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw StoreError("Cannot create settings folder " + Quoted(dir) + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) {
    throw StoreError("Settings folder " + Quoted(dir) + " is not a folder");
  }
  // Permission bits alone do not tell (root, read-only mounts), so try what SQLite will do:
  // create a file beside the database.
  const fs::path probe = dir / ".settings-write-check";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw StoreError("Settings folder " + Quoted(dir) + " is not writable: " + ErrnoText(errno));
  }
  ::close(fd);
  ::unlink(probe.c_str());
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames without ever replacing `to`; returns 0 or an errno value (EEXIST when taken).
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A hard link fails atomically when the name is taken, which a plain rename would not.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return 0;
    const int err = errno;
    ::unlink(to.c_str());
    return err;
  }
  if (errno == EEXIST || errno == ENOENT) return errno;
  // Filesystems without hard links: the gap between the check and the rename only matters if
  // another copy of the game recovers the same file at the same moment.
  if (Exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the database and its side files to the first free `settings.db.corrupt-N` and
// returns that path. Nothing is deleted or overwritten, so the player's data can be rescued.
fs::path MoveAside(const fs::path& file) {
  for (int n = 1; n < 100000; ++n) {
    fs::path target = file;
    target += ".corrupt-" + std::to_string(n);
    bool taken = Exists(target);
    for (const char* suffix : kSideSuffixes) taken = taken || Exists(fs::path(target) += suffix);
    if (taken) continue;

    const int err = RenameNoReplace(file, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      throw StoreError("Cannot move unreadable settings file " + Quoted(file) + " to " +
                       Quoted(target) + ": " + ErrnoText(err));
    }
    for (const char* suffix : kSideSuffixes) {
      const fs::path side = fs::path(file) += suffix;
      const fs::path sideTarget = fs::path(target) += suffix;
      const int sideErr = RenameNoReplace(side, sideTarget);
      if (sideErr != 0 && sideErr != ENOENT) {
        throw StoreError("Cannot move " + Quoted(side) + " to " + Quoted(sideTarget) + ": " +
                         ErrnoText(sideErr));
      }
    }
    return target;
  }
  throw StoreError("No free name to move unreadable settings file " + Quoted(file) + " aside");
}

// Reads the whole file before anything is written to it, so a damaged file is recognised
// while it is still exactly as found.
void CheckReadable(sqlite3* db, const std::string& context) {
  {
    StmtPtr check = PrepareOpening(db, "PRAGMA quick_check(1)", context);
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowOpening(db, rc, context);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      const std::string result = text != nullptr ? text : "";
      if (result != "ok") throw Unreadable("integrity check failed: " + result);
    }
  }
  const bool hasTable = QueryInt(db,
                                 "SELECT count(*) FROM sqlite_schema"
                                 " WHERE type = 'table' AND name = 'settings'",
                                 context) > 0;
  if (!hasTable) return;
  // A settings table someone else made: it must hold only what this store could have written.
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db,
                                    "SELECT count(*) FROM settings WHERE typeof(key) <> 'text'"
                                    " OR typeof(value) <> 'integer'"
                                    " OR value NOT BETWEEN -2147483648 AND 2147483647",
                                    -1, &raw, nullptr);
  StmtPtr scan(raw);
  if (rc != SQLITE_OK) {
    if (IsContentError(rc)) ThrowOpening(db, rc, context);
    throw Unreadable("settings table has an unexpected layout (" + SqliteReason(db, rc) + ")");
  }
  const int step = sqlite3_step(scan.get());
  if (step != SQLITE_ROW) ThrowOpening(db, step, context);
  if (const int64_t bad = sqlite3_column_int64(scan.get(), 0); bad > 0) {
    throw Unreadable("settings table has " + std::to_string(bad) +
                     " row(s) that are not 32-bit integers under text keys");
  }
}

// Rejects a file that does not even start like a database before SQLite sees it: SQLite would
// otherwise rebuild the shared-memory index beside it, changing a side file we must keep.
// An empty file is fine; SQLite treats it as a new database.
void CheckHeader(const fs::path& file, const std::string& context) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;
    throw StoreError(context + ": " + ErrnoText(errno));
  }
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  char header[100];
  size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got == 0) return;
  if (got < sizeof header || std::string_view(header, kMagic.size()) != kMagic) {
    throw Unreadable("file is not a database");
  }
}

// Opens `file`, proves it readable, and makes every later commit durable.
DbPtr OpenDurable(const fs::path& file) {
  const std::string context = "Cannot open settings file " + Quoted(file);
  CheckHeader(file, context);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) ThrowOpening(db.get(), rc, context);
  sqlite3_extended_result_codes(db.get(), 1);
  // Closing the last connection folds the WAL into the main file; a file that turns out
  // damaged must be moved aside untouched, so that stays off until it has been checked.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another copy of the game may be finishing a write; wait briefly rather than fail.
  sqlite3_busy_timeout(db.get(), 2000);

  CheckReadable(db.get(), context);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    throw StoreError(context + ": the file is read-only");
  }
  // WAL with FULL sync commits each write with one fsync of the log; should the filesystem
  // refuse WAL, the rollback journal with FULL sync is just as durable, only slower.
  ExecOpening(db.get(), "PRAGMA journal_mode = WAL", context);
  ExecOpening(db.get(), "PRAGMA synchronous = FULL", context);
  return db;
}

// Resets a shared statement when the call ends, also on throw, so no read snapshot stays
// open and no binding points at a caller's string.
class StmtRun {
 public:
  explicit StmtRun(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtRun() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StmtRun(const StmtRun&) = delete;
  StmtRun& operator=(const StmtRun&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  if (key.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("Settings key contains a NUL character");
  }
  if (key.size() > static_cast<size_t>(INT_MAX)) {
    throw std::invalid_argument("Settings key is too long");
  }
  // An empty view may carry a null pointer, which SQLite would bind as NULL, not "".
  const char* data = key.empty() ? "" : key.data();
  const int rc = sqlite3_bind_text(stmt, 1, data, static_cast<int>(key.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) {
    throw StoreError(std::string("Cannot bind settings key: ") + sqlite3_errstr(rc));
  }
}

// The column as an int32, or nothing when the file holds something else there.
std::optional<int32_t> ReadValue(sqlite3_stmt* stmt, int column) {
  const int64_t v = sqlite3_column_int64(stmt, column);
  if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<int32_t>(v);
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dir, LogFn log) {
  EnsureWritableFolder(dir);
  const fs::path file = dir / kFileName;
  auto openChecked = [&file] {
    auto store = std::make_unique<SettingsStore>(ConstructTag{}, OpenDurable(file), file);
    // Proven healthy: let closing fold the WAL back into the main file again.
    sqlite3_db_config(store->db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
  };
  std::string problem;
  try {
    return openChecked();
  } catch (const Unreadable& e) {
    problem = e.what();
  }
  // SQLite's integrity report spans lines; the log gets exactly one.
  for (char& c : problem) {
    if (c == '\n') c = ' ';
  }
  // The connection is closed by now, so the files can be moved.
  const fs::path moved = MoveAside(file);
  if (log) {
    log("Settings file " + Quoted(file) + " could not be read (" + problem + "); moved it to " +
        Quoted(moved) + " and started with empty settings");
  }
  try {
    return openChecked();
  } catch (const Unreadable& e) {
    throw StoreError("Cannot open settings file " + Quoted(file) +
                     " even after moving the old one aside: " + e.what());
  }
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) {
    throw StoreError("Cannot open in-memory settings: " + SqliteReason(db.get(), rc));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  return std::make_unique<SettingsStore>(ConstructTag{}, std::move(db), fs::path{});
}

SettingsStore::SettingsStore(ConstructTag, DbPtr db, fs::path path)
    : db_(std::move(db)), path_(std::move(path)) {
  const std::string context = "Cannot prepare " + Describe();
  ExecOpening(db_.get(), kCreateTable, context);
  get_ = PrepareOpening(db_.get(), "SELECT value FROM settings WHERE key = ?1", context);
  set_ = PrepareOpening(db_.get(),
                        "INSERT INTO settings (key, value) VALUES (?1, ?2)"
                        " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                        context);
  all_ = PrepareOpening(db_.get(), "SELECT key, value FROM settings ORDER BY key", context);
  clear_ = PrepareOpening(db_.get(), "DELETE FROM settings", context);
}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::Describe() const {
  return path_.empty() ? std::string("in-memory settings") : "settings file " + Quoted(path_);
}

[[noreturn]] void SettingsStore::Fail(const std::string& what) const {
  throw StoreError(what + " " + Describe() + ": " + sqlite3_errmsg(db_.get()));
}

int32_t SettingsStore::GetInt(std::string_view key) const {
  StmtRun run(get_.get());
  BindKey(run.get(), key);
  const int rc = sqlite3_step(run.get());
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) Fail("Cannot read key '" + std::string(key) + "' from");
  const std::optional<int32_t> value = ReadValue(run.get(), 0);
  if (!value) {
    throw StoreError("Value of key '" + std::string(key) + "' in " + Describe() +
                     " is not a 32-bit integer");
  }
  return *value;
}

bool SettingsStore::HasKey(std::string_view key) const {
  StmtRun run(get_.get());
  BindKey(run.get(), key);
  const int rc = sqlite3_step(run.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Fail("Cannot read key '" + std::string(key) + "' from");
  }
  return rc == SQLITE_ROW;
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  StmtRun run(set_.get());
  BindKey(run.get(), key);
  sqlite3_bind_int(run.get(), 2, value);
  // Outside an explicit transaction each statement commits, with the FULL sync, before
  // sqlite3_step returns.
  if (sqlite3_step(run.get()) != SQLITE_DONE) {
    Fail("Cannot write key '" + std::string(key) + "' to");
  }
}

void SettingsStore::Clear() {
  StmtRun run(clear_.get());
  if (sqlite3_step(run.get()) != SQLITE_DONE) Fail("Cannot clear");
}

std::vector<std::pair<std::string, int32_t>> SettingsStore::All() const {
  StmtRun run(all_.get());
  std::vector<std::pair<std::string, int32_t>> out;
  int rc;
  while ((rc = sqlite3_step(run.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(run.get(), 0));
    std::string key(text != nullptr ? text : "",
                    static_cast<size_t>(sqlite3_column_bytes(run.get(), 0)));
    const std::optional<int32_t> value = ReadValue(run.get(), 1);
    if (!value) {
      throw StoreError("Value of key '" + key + "' in " + Describe() + " is not a 32-bit integer");
    }
    out.emplace_back(std::move(key), *value);
  }
  if (rc != SQLITE_DONE) Fail("Cannot list");
  return out;
}

const fs::path& SettingsStore::path() const { return path_; }

}  // namespace bw
