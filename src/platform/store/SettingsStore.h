// SettingsStore: the game's persistent key -> int32 table (progress, coins, options).
// Backed by one SQLite database file per data folder; depends only on the SQLite C API
// (included by the .cpp) and the standard library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

namespace store_detail {
// Owning handles for the SQLite connection and its prepared statements.
struct DbCloser {
  void operator()(sqlite3* db) const noexcept;
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const noexcept;
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
}  // namespace store_detail

// Raised when the store cannot be opened, read or written. Open's messages name the folder
// and the reason, because the app prints them and exits rather than silently losing progress.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Why a write did not reach the disk.
enum class WriteFailure {
  DiskFull,   // no space left on the device
  Locked,     // another program holds the database lock beyond the short busy wait
  ReadOnly,   // the file, its side files or the folder cannot be written
  Damaged,    // the file turned out damaged while writing
  DiskError,  // any other input/output error
};

// Raised by a write that did not commit. The store is unchanged by the failed call (readers see
// exactly what was stored before it) and stays usable: the same write may be tried again later.
struct StoreWriteError : StoreError {
  StoreWriteError(WriteFailure kind, std::string reason, const std::string& what)
      : StoreError(what), kind(kind), reasonText(std::move(reason)) {}
  // A few words for the player: "disk full", "the save file is locked by another program",
  // "the save folder is read-only", "the save file is read-only", "the save file is damaged",
  // "a disk error".
  std::string reason() const;
  WriteFailure kind;
  std::string reasonText;
};

// One key and the value to store under it, for SetInts.
struct KeyValue {
  std::string_view key;
  int32_t value;
};

// Signed 32-bit integers under case-sensitive text keys; a key never written reads 0.
//
// Write contract: every write (SetInt, SetInts, Clear) is one transaction that is committed and
// synced to disk before the call returns, or it throws StoreWriteError and changes nothing. So a
// crash can only lose a write that had not returned yet, and a caller that updates the screen
// after the call returns never shows a value that was not saved. A write waits at most
// kBusyWaitMs for another program's lock, so a held lock costs a frame, not a freeze.
//
// Damage: Open runs SQLite's full integrity check and verifies each row's checksum (over the
// key and the value), so flipped or cut bytes that change a key or a value are noticed; such a
// file, a file of another program, or a settings table of the wrong shape is moved aside whole
// (with its -wal and -shm) and the store starts empty; movedAside() then names the rescue.
// A store is used from one thread at a time; several stores (on different folders, or in
// memory) may be open in one process.
class SettingsStore {
 public:
  using LogFn = std::function<void(const std::string&)>;
  using WriteFailureFn = std::function<void(const StoreWriteError&)>;
  static constexpr int kBusyWaitMs = 40;

  // Opens or creates `<dir>/settings.db`, creating `dir` when missing. Throws StoreError when
  // the folder cannot be created or written, or when settings.db or a side file is not a
  // regular file (a FIFO, a device, a folder; never opened, so nothing blocks). A file that is
  // not a sound settings database is renamed to a fresh `settings.db.corrupt-N` next to it
  // (never overwriting anything; its -wal and -shm move first and an interrupted move is
  // finished at the next open), `log` receives one line naming both paths, and the store
  // starts empty. A store written before rows carried checksums is upgraded in place, keeping
  // every value. On a disk too full to create the -shm file the WAL index is kept in this
  // process's memory (an exclusive lock, logged), so the game still starts; writes then fail
  // with WriteFailure::DiskFull until there is room.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dir, LogFn log = {});
  // A private, empty store that lives only as long as the object: for tests, and for runs whose
  // progress must not touch the player's saves (seed it with SetInts(other.All())).
  static std::unique_ptr<SettingsStore> OpenInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Keys are arbitrary byte strings except that they may not contain '\0'
  // (std::invalid_argument). Read failures throw StoreError; write failures StoreWriteError.
  int32_t GetInt(std::string_view key) const;        // 0 when absent
  void SetInt(std::string_view key, int32_t value);  // durable on return
  // Writes every pair in one transaction: all of them are durable on return, or none is
  // written. A key given twice takes its last value.
  void SetInts(std::span<const KeyValue> values);
  void SetInts(std::initializer_list<KeyValue> values) { SetInts(std::span<const KeyValue>(values.begin(), values.size())); }
  void SetInts(const std::vector<std::pair<std::string, int32_t>>& values);
  bool HasKey(std::string_view key) const;
  void Clear();                                              // removes every key, durably
  std::vector<std::pair<std::string, int32_t>> All() const;  // sorted by key bytes
  const std::filesystem::path& path() const;                 // the .db file; empty in memory
  // Where Open moved a damaged or foreign file; empty when it found none.
  const std::filesystem::path& movedAside() const { return movedAside_; }
  // Called with every write failure just before it is thrown (the app tells the player).
  void SetWriteFailureHandler(WriteFailureFn fn) { onWriteFailure_ = std::move(fn); }

 private:
  // Only the factories construct a store; the tag keeps the constructor usable by make_unique.
  struct ConstructTag {
    explicit ConstructTag() = default;
  };

 public:
  // Creates or upgrades the table and prepares the statements every call reuses.
  SettingsStore(ConstructTag, store_detail::DbPtr db, std::filesystem::path path);

 private:
  std::string Describe() const;
  // Throws StoreError: `what`, this store, and SQLite's reason for the last failure.
  [[noreturn]] void Fail(const std::string& what) const;
  // Rolls back what is open, tells the handler and throws StoreWriteError for result `rc`.
  [[noreturn]] void FailWrite(int rc, const std::string& what);
  void Exec(const char* sql, const std::string& what);
  void Upsert(std::string_view key, int32_t value);

  // Declared before the statements so the connection is closed after they are finalized.
  store_detail::DbPtr db_;
  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  WriteFailureFn onWriteFailure_;
  store_detail::StmtPtr get_;
  store_detail::StmtPtr set_;
  store_detail::StmtPtr all_;
  store_detail::StmtPtr clear_;
};

}  // namespace bw
