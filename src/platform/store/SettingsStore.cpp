// SettingsStore: SQLite-backed key -> int32 table, with crash-safe transactional writes,
// per-row checksums, and recovery from damaged or foreign files. Depends on the SQLite C API,
// POSIX file calls and <filesystem>.
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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
// anything GetInt could not return exactly. `checksum` covers the key and the value of its row,
// so damage that leaves a well-formed page with another key or value is still noticed.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL"
    "  CHECK (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647),"
    " checksum INTEGER NOT NULL"
    ") WITHOUT ROWID";

// Stores from before checksums have the first two columns only; they gain the third in place.
constexpr const char* kUpgradeTable =
    "ALTER TABLE settings ADD COLUMN checksum INTEGER NOT NULL DEFAULT 0;"
    "UPDATE settings SET checksum = bw_row_checksum(key, value);";

constexpr const char* kChecksumFunction = "bw_row_checksum";

// Waits at open, when another copy of the game may be finishing a write and a refusal would
// stop the start; later writes wait only SettingsStore::kBusyWaitMs.
constexpr int kOpenBusyWaitMs = 2000;

// FNV-1a over the key bytes, a separator and the value's four bytes (little-endian), so the
// same row always sums alike on every machine.
int64_t RowChecksum(std::string_view key, int32_t value) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](unsigned char c) {
    h ^= c;
    h *= 0x100000001b3ull;
  };
  for (char c : key) mix(static_cast<unsigned char>(c));
  mix(0);
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(v >> (8 * i)));
  return static_cast<int64_t>(h);
}

// bw_row_checksum(key, value): NULL for anything that is not a text key and an int32 value,
// which never equals a stored checksum.
void ChecksumSql(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
    sqlite3_result_null(ctx);
    return;
  }
  const sqlite3_int64 v = sqlite3_value_int64(argv[1]);
  if (v < INT32_MIN || v > INT32_MAX) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  sqlite3_result_int64(ctx, RowChecksum(std::string_view(text != nullptr ? text : "", static_cast<size_t>(bytes)),
                                        static_cast<int32_t>(v)));
}

void RegisterChecksum(sqlite3* db) {
  sqlite3_create_function_v2(db, kChecksumFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                             nullptr, ChecksumSql, nullptr, nullptr, nullptr);
}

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

// Failures that come from the file's contents rather than the disk, the folder or another
// program. Damaged headers and schemas mostly surface as a plain SQLITE_ERROR ("unsupported
// file format", "malformed database schema"), so everything not known to be about the
// surroundings counts as contents.
bool IsContentError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_MISUSE: return false;
    default: return true;
  }
}

// For failures while opening: bad contents become Unreadable, anything else (locks, I/O,
// permissions) is reported as is, because moving a healthy file aside would hide progress.
// Thrown while opening when the disk has no room for the shared-memory index beside the
// database; Open answers it by keeping the index in memory instead.
struct NoRoomForIndex : StoreError {
  using StoreError::StoreError;
};

[[noreturn]] void ThrowOpening(sqlite3* db, int rc, const std::string& context) {
  std::string reason = SqliteReason(db, rc);
  if (IsContentError(rc)) throw Unreadable(reason);
  const int sysErrno = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (sysErrno != 0 && (rc & 0xff) == SQLITE_IOERR) reason += " (" + ErrnoText(sysErrno) + ")";
  const bool shm = rc == SQLITE_IOERR_SHMSIZE || rc == SQLITE_IOERR_SHMOPEN || rc == SQLITE_IOERR_SHMMAP;
  if (shm && (sysErrno == ENOSPC || sysErrno == EDQUOT)) throw NoRoomForIndex(context + ": " + reason);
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

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p) += suffix; }

fs::path CorruptName(const fs::path& file, int n) { return WithSuffix(file, ".corrupt-" + std::to_string(n)); }

void MoveSide(const fs::path& from, const fs::path& to) {
  const int err = RenameNoReplace(from, to);
  if (err != 0 && err != ENOENT) {
    throw StoreError("Cannot move " + Quoted(from) + " to " + Quoted(to) + ": " + ErrnoText(err));
  }
}

// Moves the database and its side files to the first free `settings.db.corrupt-N` and
// returns that path. Nothing is deleted or overwritten, so the player's data can be rescued.
// The side files go first: were the main file first, a crash in between would leave its log
// beside the next database SQLite creates, which would discard it as stale. A crash after the
// side files moved leaves `corrupt-N-wal` without `corrupt-N`, which FinishInterruptedMove
// completes at the next open.
fs::path MoveAside(const fs::path& file) {
  for (int n = 1; n < 100000; ++n) {
    const fs::path target = CorruptName(file, n);
    bool taken = Exists(target);
    for (const char* suffix : kSideSuffixes) taken = taken || Exists(WithSuffix(target, suffix));
    if (taken) continue;
    for (const char* suffix : kSideSuffixes) MoveSide(WithSuffix(file, suffix), WithSuffix(target, suffix));
    const int err = RenameNoReplace(file, target);
    if (err != 0) {
      throw StoreError("Cannot move unreadable settings file " + Quoted(file) + " to " + Quoted(target) + ": " +
                       ErrnoText(err));
    }
    return target;
  }
  throw StoreError("No free name to move unreadable settings file " + Quoted(file) + " aside");
}

// A move-aside that stopped after the side files moved: `corrupt-N-wal` (or -shm, -journal)
// exists, `corrupt-N` does not, and the database is still in place. The database is the one
// that was being moved (nothing else ever creates such a pair), so the move is finished.
// Returns the path it was moved to, or empty when there was nothing to finish.
fs::path FinishInterruptedMove(const fs::path& file) {
  if (!Exists(file)) return {};
  const std::string prefix = file.filename().string() + ".corrupt-";
  std::error_code ec;
  int pending = 0;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    for (const char* suffix : kSideSuffixes) {
      const std::string_view sfx(suffix);
      if (name.size() <= prefix.size() + sfx.size() || name.compare(name.size() - sfx.size(), sfx.size(), sfx) != 0) continue;
      const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - sfx.size());
      if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      const int n = std::stoi(digits);
      if (!Exists(CorruptName(file, n)) && (pending == 0 || n < pending)) pending = n;
    }
  }
  if (pending == 0) return {};
  const fs::path target = CorruptName(file, pending);
  for (const char* suffix : kSideSuffixes) {
    if (!Exists(WithSuffix(target, suffix))) MoveSide(WithSuffix(file, suffix), WithSuffix(target, suffix));
  }
  const int err = RenameNoReplace(file, target);
  if (err != 0) {
    throw StoreError("Cannot finish moving settings file " + Quoted(file) + " to " + Quoted(target) + ": " +
                     ErrnoText(err));
  }
  return target;
}

// Text of the first row of a one-column query, or empty.
std::string QueryText(sqlite3* db, const char* sql, const std::string& context) {
  StmtPtr stmt = PrepareOpening(db, sql, context);
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    return text != nullptr ? text : "";
  }
  if (rc != SQLITE_DONE) ThrowOpening(db, rc, context);
  return {};
}

// The settings table must be this store's: a real table keyed uniquely by `key`, holding
// `value` and, from the checksum version on, `checksum`, and nothing else. Returns whether it
// has the checksum column.
bool CheckTableShape(sqlite3* db, const std::string& context) {
  StmtPtr cols = PrepareOpening(db, "SELECT name, pk FROM pragma_table_info('settings')", context);
  bool key = false, value = false, checksum = false;
  int pkColumns = 0;
  int rc;
  while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW) {
    const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(cols.get(), 0));
    const std::string name = raw != nullptr ? raw : "";
    const bool pk = sqlite3_column_int(cols.get(), 1) != 0;
    pkColumns += pk ? 1 : 0;
    if (name == "key") key = pk;
    else if (name == "value") value = true;
    else if (name == "checksum") checksum = true;
    else throw Unreadable("settings table has an unexpected column '" + name + "'");
  }
  if (rc != SQLITE_DONE) ThrowOpening(db, rc, context);
  if (!key || pkColumns != 1) throw Unreadable("settings table has no unique key column 'key'");
  if (!value) throw Unreadable("settings table has no column 'value'");
  return checksum;
}

// Reads the whole file before anything is written to it, so a damaged file is recognised
// while it is still exactly as found. The full integrity check reads every page and index
// entry: for a store of a few dozen rows that takes well under a millisecond.
void CheckReadable(sqlite3* db, const std::string& context) {
  {
    StmtPtr check = PrepareOpening(db, "PRAGMA integrity_check(1)", context);
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowOpening(db, rc, context);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
      const std::string result = text != nullptr ? text : "";
      if (result != "ok") throw Unreadable("integrity check failed: " + result);
    }
  }
  // Only a store's own table may be in the file. Anything else means another program's
  // database, which must be left exactly as it is.
  const std::string foreign = QueryText(db,
                                        "SELECT type || ' ' || quote(name) FROM sqlite_schema"
                                        " WHERE NOT (type = 'table' AND name = 'settings')"
                                        " AND NOT (type = 'index' AND name = 'sqlite_autoindex_settings_1')"
                                        " ORDER BY rowid LIMIT 1",
                                        context);
  if (!foreign.empty()) throw Unreadable("the file belongs to another program (it holds " + foreign + ")");
  const bool hasTable = QueryInt(db,
                                 "SELECT count(*) FROM sqlite_schema"
                                 " WHERE type = 'table' AND name = 'settings'",
                                 context) > 0;
  if (!hasTable) return;
  const bool hasChecksum = CheckTableShape(db, context);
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
  if (!hasChecksum) return;
  const std::string damaged = QueryText(db,
                                        "SELECT quote(key) FROM settings"
                                        " WHERE checksum IS NOT bw_row_checksum(key, value) LIMIT 1",
                                        context);
  if (!damaged.empty()) throw Unreadable("row " + damaged + " does not match its checksum");
}

// Refuses what is not a plain file before anything opens it: opening a FIFO for reading
// blocks until a writer appears, and SQLite would open the side files the same way.
void CheckFileKinds(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const fs::path p = WithSuffix(file, suffix);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      throw StoreError("Cannot open settings file " + Quoted(p) + ": " + ErrnoText(errno));
    }
    if (!S_ISREG(st.st_mode)) {
      const char* kind = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a FIFO" : "not a regular file";
      throw StoreError("Cannot open settings file " + Quoted(p) + ": it is " + std::string(kind) +
                       ", not a regular file; move it away and start again");
    }
  }
}

// Rejects a file that does not even start like a database before SQLite sees it: SQLite would
// otherwise rebuild the shared-memory index beside it, changing a side file we must keep.
// A database is always a whole number of pages, so a shorter tail means it was cut off.
// An empty file is fine; SQLite treats it as a new database.
void CheckHeader(const fs::path& file, const std::string& context) {
  // Non-blocking, should the file have turned into a FIFO since CheckFileKinds looked.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return;
    throw StoreError(context + ": " + ErrnoText(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw StoreError(context + ": not a regular file");
  }
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  unsigned char header[100];
  size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got == 0) return;
  if (got < sizeof header || std::string_view(reinterpret_cast<const char*>(header), kMagic.size()) != kMagic) {
    throw Unreadable("file is not a database");
  }
  const unsigned raw = (static_cast<unsigned>(header[16]) << 8) | header[17];
  const unsigned pageSize = raw == 1 ? 65536u : raw;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) throw Unreadable("the header names no valid page size");
  // Versions 1 (rollback journal) and 2 (WAL) are all SQLite writes; anything else would open
  // read-only or not at all, and this game never wrote it.
  if (header[18] < 1 || header[18] > 2 || header[19] < 1 || header[19] > 2) {
    throw Unreadable("the header names an unknown file format version");
  }
  if (static_cast<unsigned long long>(st.st_size) % pageSize != 0) {
    throw Unreadable("the file ends inside a page (" + std::to_string(st.st_size) + " bytes, pages of " +
                     std::to_string(pageSize) + "): it was cut short");
  }
}

// Whether this open starts a new store: the database is missing or empty and no log or
// journal beside it could bring pages into it. Such a file holds nothing to check.
bool IsFreshStore(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-journal"}) {
    struct stat st {};
    if (::stat(WithSuffix(file, suffix).c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_size != 0) return false;
  }
  return true;
}

// Opens `file`, proves it readable, and makes every later commit durable. With `privateIndex`
// the WAL index lives in this process's memory instead of the -shm file (exclusive locking),
// for a disk too full to hold the -shm: the game still starts, and its writes then fail
// honestly with "disk full" until there is room.
DbPtr OpenDurable(const fs::path& file, bool privateIndex = false) {
  const std::string context = "Cannot open settings file " + Quoted(file);
  // Taken before SQLite touches anything. Reading back an empty file proves nothing, and in
  // the browser that read alone was over half the store's opening.
  const bool fresh = IsFreshStore(file);
  CheckHeader(file, context);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) ThrowOpening(db.get(), rc, context);
  sqlite3_extended_result_codes(db.get(), 1);
  if (privateIndex) ExecOpening(db.get(), "PRAGMA locking_mode = EXCLUSIVE", context);
  RegisterChecksum(db.get());
  // Closing the last connection folds the WAL into the main file; a file that turns out
  // damaged must be moved aside untouched, so that stays off until it has been checked.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.get(), kOpenBusyWaitMs);

  if (!fresh) CheckReadable(db.get(), context);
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

// The words the player sees for a failed write. A read-only file in a writable folder (a
// leftover -shm of another user, say) is named as the file, not the folder.
WriteFailure Classify(int rc, int sysErrno) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return WriteFailure::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return WriteFailure::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return WriteFailure::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return WriteFailure::Damaged;
    default: break;
  }
  if (sysErrno == ENOSPC || sysErrno == EDQUOT) return WriteFailure::DiskFull;
  if (sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM) return WriteFailure::ReadOnly;
  return WriteFailure::DiskError;
}

std::string ReasonText(WriteFailure kind, const fs::path& file) {
  switch (kind) {
    case WriteFailure::DiskFull: return "disk full";
    case WriteFailure::Locked: return "the save file is locked by another program";
    case WriteFailure::ReadOnly: {
      if (file.empty()) return "the save file is read-only";
      struct statvfs vfs {};
      const fs::path dir = file.parent_path();
      const bool folderReadOnly = (::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) ||
                                  ::access(dir.c_str(), W_OK) != 0;
      return folderReadOnly ? "the save folder is read-only" : "the save file is read-only";
    }
    case WriteFailure::Damaged: return "the save file is damaged";
    case WriteFailure::DiskError: return "a disk error";
  }
  return "a disk error";
}

}  // namespace

std::string StoreWriteError::reason() const { return reasonText; }

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dir, LogFn log) {
  EnsureWritableFolder(dir);
  const fs::path file = dir / kFileName;
  auto say = [&log](const std::string& line) {
    if (log) log(line);
  };
  fs::path moved = FinishInterruptedMove(file);
  if (!moved.empty()) {
    say("Settings file " + Quoted(file) + " was being moved aside when the game stopped; moved it to " +
        Quoted(moved) + " and started with empty settings");
  }
  CheckFileKinds(file);
  bool privateIndex = false;
  const fs::path shm = WithSuffix(file, "-shm");
  const bool shmExisted = Exists(shm);
  auto openChecked = [&] {
    DbPtr db;
    try {
      db = OpenDurable(file, privateIndex);
    } catch (const NoRoomForIndex& e) {
      say(std::string(e.what()) + "; keeping its index in memory, so no other program can open it meanwhile");
      // The half-made -shm is this open's own (there was none before, so no other program is
      // using it); left in place it would hold the very room the log needs.
      if (!shmExisted) ::unlink(shm.c_str());
      privateIndex = true;
      db = OpenDurable(file, privateIndex);
    }
    auto store = std::make_unique<SettingsStore>(ConstructTag{}, std::move(db), file);
    // Proven healthy: let closing fold the WAL back into the main file again.
    sqlite3_db_config(store->db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
  };
  std::string problem;
  try {
    auto store = openChecked();
    store->movedAside_ = moved;
    return store;
  } catch (const Unreadable& e) {
    problem = e.what();
  }
  // SQLite's integrity report spans lines; the log gets exactly one.
  for (char& c : problem) {
    if (c == '\n') c = ' ';
  }
  // The connection is closed by now, so the files can be moved.
  moved = MoveAside(file);
  say("Settings file " + Quoted(file) + " could not be read (" + problem + "); moved it to " + Quoted(moved) +
      " and started with empty settings");
  try {
    auto store = openChecked();
    store->movedAside_ = moved;
    return store;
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
  RegisterChecksum(db_.get());
  const bool hadTable = QueryInt(db_.get(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                                 context) > 0;
  if (!hadTable) {
    ExecOpening(db_.get(), kCreateTable, context);
  } else if (QueryInt(db_.get(), "SELECT count(*) FROM pragma_table_info('settings') WHERE name = 'checksum'", context) == 0) {
    // One transaction: the file keeps its old shape unless every row got its checksum.
    const std::string upgrading = "Cannot add checksums to " + Describe();
    ExecOpening(db_.get(), "BEGIN IMMEDIATE", upgrading);
    try {
      ExecOpening(db_.get(), kUpgradeTable, upgrading);
      ExecOpening(db_.get(), "COMMIT", upgrading);
    } catch (...) {
      if (sqlite3_get_autocommit(db_.get()) == 0) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  get_ = PrepareOpening(db_.get(), "SELECT value FROM settings WHERE key = ?1", context);
  set_ = PrepareOpening(db_.get(),
                        "INSERT INTO settings (key, value, checksum) VALUES (?1, ?2, bw_row_checksum(?1, ?2))"
                        " ON CONFLICT (key) DO UPDATE SET value = excluded.value, checksum = excluded.checksum",
                        context);
  all_ = PrepareOpening(db_.get(), "SELECT key, value FROM settings ORDER BY key", context);
  clear_ = PrepareOpening(db_.get(), "DELETE FROM settings", context);
  // From here on a held lock costs a frame at most; the write then fails and says so.
  sqlite3_busy_timeout(db_.get(), kBusyWaitMs);
}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::Describe() const {
  return path_.empty() ? std::string("in-memory settings") : "settings file " + Quoted(path_);
}

[[noreturn]] void SettingsStore::Fail(const std::string& what) const {
  throw StoreError(what + " " + Describe() + ": " + sqlite3_errmsg(db_.get()));
}

[[noreturn]] void SettingsStore::FailWrite(int rc, const std::string& what) {
  const std::string message = sqlite3_errmsg(db_.get());
  const int sysErrno = sqlite3_system_errno(db_.get());
  // SQLite may already have rolled back; when it has not, what was begun is undone here, so
  // the file and every later read hold exactly what was stored before the call.
  if (sqlite3_get_autocommit(db_.get()) == 0) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  const WriteFailure kind = Classify(rc, sysErrno);
  StoreWriteError error(kind, ReasonText(kind, path_), what + " " + Describe() + ": " + message);
  if (onWriteFailure_) onWriteFailure_(error);
  throw error;
}

void SettingsStore::Exec(const char* sql, const std::string& what) {
  const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) FailWrite(rc, what);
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

void SettingsStore::Upsert(std::string_view key, int32_t value) {
  StmtRun run(set_.get());
  BindKey(run.get(), key);
  sqlite3_bind_int(run.get(), 2, value);
  const int rc = sqlite3_step(run.get());
  if (rc != SQLITE_DONE) FailWrite(rc, "Cannot write key '" + std::string(key) + "' to");
}

void SettingsStore::SetInt(std::string_view key, int32_t value) { SetInts({{key, value}}); }

void SettingsStore::SetInts(std::span<const KeyValue> values) {
  // Bad keys are refused before anything is begun, so they cannot leave half a transaction.
  for (const KeyValue& kv : values) {
    if (kv.key.find('\0') != std::string_view::npos) throw std::invalid_argument("Settings key contains a NUL character");
  }
  if (values.empty()) return;
  // IMMEDIATE takes the write lock up front: a lock held elsewhere fails here, before any row.
  Exec("BEGIN IMMEDIATE", "Cannot start writing to");
  for (const KeyValue& kv : values) Upsert(kv.key, kv.value);
  // With synchronous = FULL the commit returns only after the log is synced to disk.
  Exec("COMMIT", "Cannot commit to");
}

void SettingsStore::SetInts(const std::vector<std::pair<std::string, int32_t>>& values) {
  std::vector<KeyValue> views;
  views.reserve(values.size());
  for (const auto& [key, value] : values) views.push_back({key, value});
  SetInts(std::span<const KeyValue>(views));
}

void SettingsStore::Clear() {
  Exec("BEGIN IMMEDIATE", "Cannot start clearing");
  {
    StmtRun run(clear_.get());
    const int rc = sqlite3_step(run.get());
    if (rc != SQLITE_DONE) FailWrite(rc, "Cannot clear");
  }
  Exec("COMMIT", "Cannot commit clearing");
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
