// SettingsStore: the game's persistent key -> int32 table (progress, coins, options).
// Backed by one SQLite database file per data folder; depends only on the SQLite C API
// (included by the .cpp) and the standard library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

// Signed 32-bit integers under case-sensitive text keys; a key never written reads 0.
// Every SetInt is committed and synced to disk before it returns, so a crash can only lose a
// write that had not returned yet. A store is used from one thread at a time; several stores
// (on different folders, or in memory) may be open in one process.
class SettingsStore {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Opens or creates `<dir>/settings.db`, creating `dir` when missing. Throws StoreError when
  // the folder cannot be created or written. A file that is not a readable settings database
  // is renamed to a fresh `settings.db.corrupt-N` next to it (never overwriting anything),
  // `log` receives one line naming both paths, and the store starts empty.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dir, LogFn log = {});
  // A private, empty store that lives only as long as the object; for tests.
  static std::unique_ptr<SettingsStore> OpenInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Keys are arbitrary byte strings except that they may not contain '\0'
  // (std::invalid_argument). Read or write failures throw StoreError.
  int32_t GetInt(std::string_view key) const;        // 0 when absent
  void SetInt(std::string_view key, int32_t value);  // durable on return
  bool HasKey(std::string_view key) const;
  void Clear();                                              // removes every key, durably
  std::vector<std::pair<std::string, int32_t>> All() const;  // sorted by key bytes
  const std::filesystem::path& path() const;                 // the .db file; empty in memory

 private:
  // Only the factories construct a store; the tag keeps the constructor usable by make_unique.
  struct ConstructTag {
    explicit ConstructTag() = default;
  };

 public:
  // Creates the table when missing and prepares the statements every call reuses.
  SettingsStore(ConstructTag, store_detail::DbPtr db, std::filesystem::path path);

 private:
  std::string Describe() const;
  // Throws StoreError: `what`, this store, and SQLite's reason for the last failure.
  [[noreturn]] void Fail(const std::string& what) const;

  // Declared before the statements so the connection is closed after they are finalized.
  store_detail::DbPtr db_;
  std::filesystem::path path_;
  store_detail::StmtPtr get_;
  store_detail::StmtPtr set_;
  store_detail::StmtPtr all_;
  store_detail::StmtPtr clear_;
};

}  // namespace bw
