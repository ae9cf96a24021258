// Tests for SettingsStore: exact values, case-sensitive keys, persistence, recovery from
// unreadable, damaged and foreign files, folder errors, and what a write promises: durable and
// all-or-nothing when the process is killed at any write step, and honest failures (nothing
// changed, a reason for the player) under a full disk, a lock held elsewhere and a read-only
// -shm. Depends on GoogleTest, the SQLite C API (to build foreign databases), the fault VFS,
// and POSIX fork/pipe/mount.
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#ifndef __EMSCRIPTEN__
#include <sys/mount.h>
#endif
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/FaultVfs.h"
#include "support/ScratchTag.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every test gets its own empty folder, removed afterwards.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::path(::testing::TempDir()) / ("bw_store_" + bw::test::ScratchTag() + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  // Opens the store in `sub` and records every log line.
  std::unique_ptr<SettingsStore> OpenLogged(const fs::path& sub = "data") {
    return SettingsStore::Open(dir_ / sub,
                               [this](const std::string& line) { log_.push_back(line); });
  }

  fs::path dir_;
  std::vector<std::string> log_;
};

TEST_F(StoreTest, ValuesRoundTripExactlyInMemoryAndAcrossReopen) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"min", INT32_MIN},         {"max", INT32_MAX}, {"zero", 0},
      {"minusOne", -1},           {"one", 1},         {"nearMin", INT32_MIN + 1},
      {"nearMax", INT32_MAX - 1},
  };
  auto writeAll = [&](SettingsStore& s) {
    for (const auto& [key, value] : cases) s.SetInt(key, value);
  };
  auto expectAll = [&](const SettingsStore& s, const char* where) {
    for (const auto& [key, value] : cases) EXPECT_EQ(s.GetInt(key), value) << where << " " << key;
  };

  auto memory = SettingsStore::OpenInMemory();
  writeAll(*memory);
  expectAll(*memory, "memory");

  writeAll(*OpenLogged());
  expectAll(*OpenLogged(), "reopened");
  EXPECT_TRUE(log_.empty());
}

TEST_F(StoreTest, KeysAreCaseSensitiveBytesBoundAsParameters) {
  const std::vector<std::string> keys = {
      "levelNumber",
      "LevelNumber",
      "levelnumber",
      "LEVELNUMBER",
      "Coins",
      "coins",
      "",
      "Player 1",
      "x'); DROP TABLE settings; --",
      "a\"b",
      "ünïcødé",
      std::string(2000, 'k'),
  };
  auto store = OpenLogged();
  for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(i) + 100);

  auto reopened = OpenLogged();
  std::map<std::string, int32_t> expected;
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(reopened->GetInt(keys[i]), static_cast<int32_t>(i) + 100)
        << "key '" << keys[i] << "'";
    expected[keys[i]] = static_cast<int32_t>(i) + 100;
  }
  // std::map orders by bytes like the store does, so this checks contents and order at once.
  const std::vector<std::pair<std::string, int32_t>> sorted(expected.begin(), expected.end());
  EXPECT_EQ(reopened->All(), sorted);
}

TEST_F(StoreTest, AbsentKeysReadZeroAndWrittenZeroCounts) {
  auto store = SettingsStore::OpenInMemory();
  EXPECT_EQ(store->GetInt("Coins"), 0);
  EXPECT_FALSE(store->HasKey("Coins"));
  EXPECT_FALSE(store->HasKey(std::string_view{}));
  EXPECT_TRUE(store->All().empty());

  store->SetInt("Coins", 0);
  EXPECT_TRUE(store->HasKey("Coins"));
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->GetInt("Coins"), 0);

  store->SetInt("Coins", 7);
  store->SetInt("Coins", -3);
  using Entries = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(store->All(), (Entries{{"Coins", -3}}));
}

TEST_F(StoreTest, ClearEmptiesTheFileDurably) {
  {
    auto store = OpenLogged();
    store->SetInt("Sound", 1);
    store->SetInt("Coins", 50);
    store->Clear();
    EXPECT_TRUE(store->All().empty());
    EXPECT_FALSE(store->HasKey("Sound"));
    store->SetInt("Player1", 2);
  }
  using Entries = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(OpenLogged()->All(), (Entries{{"Player1", 2}}));
}

TEST_F(StoreTest, KeysWithNulAreRejected) {
  auto store = SettingsStore::OpenInMemory();
  const std::string bad("Coins\0x", 7);
  EXPECT_THROW(store->SetInt(bad, 1), std::invalid_argument);
  EXPECT_THROW((void)store->GetInt(bad), std::invalid_argument);
  EXPECT_THROW((void)store->HasKey(bad), std::invalid_argument);
  EXPECT_TRUE(store->All().empty());
  store->SetInt("Coins", 1);  // the statements were left reusable
  EXPECT_EQ(store->GetInt("Coins"), 1);
}

TEST_F(StoreTest, SeveralStoresInOneProcessAreIndependent) {
  auto a = OpenLogged("a");
  auto b = OpenLogged("b");
  auto m1 = SettingsStore::OpenInMemory();
  auto m2 = SettingsStore::OpenInMemory();
  a->SetInt("CurrentPlayer", 1);
  b->SetInt("CurrentPlayer", 2);
  m1->SetInt("CurrentPlayer", 3);
  EXPECT_EQ(a->GetInt("CurrentPlayer"), 1);
  EXPECT_EQ(b->GetInt("CurrentPlayer"), 2);
  EXPECT_EQ(m1->GetInt("CurrentPlayer"), 3);
  EXPECT_FALSE(m2->HasKey("CurrentPlayer"));
  EXPECT_EQ(a->path(), dir_ / "a" / "settings.db");
  EXPECT_TRUE(m1->path().empty());
}

TEST_F(StoreTest, CreatesMissingNestedFolder) {
  auto store = OpenLogged("deep/er/data");
  store->SetInt("Sound", 1);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "deep/er/data/settings.db"));
}

// Bytes of a healthy store file holding enough keys to span several pages.
std::string HealthyDatabase(const fs::path& scratch) {
  {
    auto store = SettingsStore::Open(scratch);
    for (int i = 0; i < 60; ++i) {
      store->SetInt("key" + std::to_string(i) + std::string(100, 'k'), i);
    }
  }
  // Closing folded the log into the main file, so these bytes are the whole database.
  EXPECT_FALSE(fs::exists(scratch / "settings.db-wal"));
  const std::string bytes = ReadBytes(scratch / "settings.db");
  EXPECT_GE(bytes.size(), 3u * 4096u);
  return bytes;
}

// A real SQLite file whose settings table was made by someone else, with text values.
std::string ForeignDatabase(const fs::path& scratch) {
  fs::create_directories(scratch);
  const fs::path file = scratch / "foreign.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "CREATE TABLE settings (key TEXT, value TEXT);"
                         "INSERT INTO settings VALUES ('Coins', 'lots');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  return ReadBytes(file);
}

// The bytes of a database another program built with `sql` (closed, so no log beside it).
std::string MadeBy(const fs::path& scratch, const char* sql) {
  fs::create_directories(scratch);
  const fs::path file = scratch / "other.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  return ReadBytes(file);
}

struct CorruptCase {
  const char* name;
  // Returns the bytes to put in settings.db; `scratch` is a free folder to build them in.
  std::string (*make)(const fs::path& scratch);
  std::map<std::string, std::string> sideFiles;  // suffix -> contents
};

TEST_F(StoreTest, UnreadableFileIsMovedAsideIntactAndStoreStartsEmpty) {
  const std::vector<CorruptCase> cases = {
      {"text file", [](const fs::path&) { return std::string("levelNumber=3\nCoins=120\n"); }, {}},
      {"text file with side files",
       [](const fs::path&) { return std::string("not a database at all"); },
       {{"-wal", "stale log bytes"}, {"-shm", std::string(64, '\x7f')}}},
      {"garbled header",
       [](const fs::path& s) { return HealthyDatabase(s).replace(0, 16, "GARBAGE GARBAGE!"); },
       {}},
      {"truncated",
       [](const fs::path& s) {
         const std::string full = HealthyDatabase(s);
         return full.substr(0, full.size() / 2 + 100);
       },
       {}},
      {"garbled table page",
       [](const fs::path& s) {
         std::string bytes = HealthyDatabase(s);
         for (size_t i = 4096; i < 8192 && i < bytes.size(); ++i) {
           bytes[i] = static_cast<char>(i * 37);
         }
         return bytes;
       },
       {}},
      {"foreign settings table", ForeignDatabase, {}},
      {"settings is a view",
       [](const fs::path& s) {
         return MadeBy(s, "CREATE TABLE t (k TEXT, v INTEGER); CREATE VIEW settings (key, value) AS SELECT k, v FROM t;");
       },
       {}},
      {"settings without a unique key",
       [](const fs::path& s) {
         return MadeBy(s, "CREATE TABLE settings (key TEXT NOT NULL, value INTEGER NOT NULL);"
                          "INSERT INTO settings VALUES ('Coins', 5), ('Coins', 7);");
       },
       {}},
      {"another program's database",
       [](const fs::path& s) { return MadeBy(s, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ann');"); },
       {}},
      {"the store's table beside another program's",
       [](const fs::path& s) {
         return MadeBy(s, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                          "CREATE TABLE notes (body TEXT);");
       },
       {}},
      {"cut one byte short",
       [](const fs::path& s) {
         const std::string full = HealthyDatabase(s);
         return full.substr(0, full.size() - 1);
       },
       {}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].name);
    const fs::path data = dir_ / ("case" + std::to_string(c));
    const fs::path file = data / "settings.db";
    fs::create_directories(data);
    const std::string original = cases[c].make(dir_ / ("scratch" + std::to_string(c)));
    WriteBytes(file, original);
    for (const auto& [suffix, bytes] : cases[c].sideFiles) {
      WriteBytes(data / ("settings.db" + suffix), bytes);
    }
    log_.clear();

    auto store = OpenLogged(data.filename());
    EXPECT_TRUE(store->All().empty());
    const fs::path moved = data / "settings.db.corrupt-1";
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].find('\n'), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(file.string()), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(moved.string()), std::string::npos) << log_[0];
    EXPECT_TRUE(ReadBytes(moved) == original) << "moved file differs";
    for (const auto& [suffix, bytes] : cases[c].sideFiles) {
      EXPECT_TRUE(ReadBytes(data / ("settings.db.corrupt-1" + suffix)) == bytes) << suffix;
    }

    // The replacement is a working store that later opens quietly.
    store->SetInt("Coins", 5);
    store.reset();
    log_.clear();
    EXPECT_EQ(OpenLogged(data.filename())->GetInt("Coins"), 5);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(ReadBytes(moved) == original) << "moved file changed later";
  }
}

// A missing or empty file starts a new store without a complaint; once it holds rows, damage
// to them is noticed at the next start like anyone else's.
TEST_F(StoreTest, NewStoreStartsQuietlyAndIsCheckedOnceItHoldsRows) {
  const std::vector<std::pair<const char*, std::map<std::string, std::string>>> cases = {
      {"no file", {}},
      {"empty file", {{"", ""}}},
      {"empty file beside an empty log", {{"", ""}, {"-wal", ""}}},
      {"empty file beside a stale log", {{"", ""}, {"-wal", "stale log bytes"}}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].first);
    const fs::path data = dir_ / ("case" + std::to_string(c));
    fs::create_directories(data);
    for (const auto& [suffix, bytes] : cases[c].second) WriteBytes(data / ("settings.db" + suffix), bytes);
    log_.clear();
    {
      auto store = OpenLogged(data.filename());
      EXPECT_TRUE(store->All().empty());
      EXPECT_TRUE(store->movedAside().empty());
      for (int i = 0; i < 60; ++i) store->SetInt("key" + std::to_string(i) + std::string(100, 'k'), i);
    }
    EXPECT_TRUE(log_.empty()) << log_[0];
    EXPECT_EQ(OpenLogged(data.filename())->GetInt("key7" + std::string(100, 'k')), 7);

    std::string bytes = ReadBytes(data / "settings.db");
    ASSERT_GE(bytes.size(), 3u * 4096u);
    for (size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(i * 37);
    WriteBytes(data / "settings.db", bytes);
    auto reopened = OpenLogged(data.filename());
    EXPECT_TRUE(reopened->All().empty());
    EXPECT_EQ(reopened->movedAside(), data / "settings.db.corrupt-1");
    EXPECT_TRUE(ReadBytes(data / "settings.db.corrupt-1") == bytes);
  }
}

TEST_F(StoreTest, MovingAsideNeverReusesATakenName) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  WriteBytes(data / "settings.db.corrupt-1", "first rescue");
  WriteBytes(data / "settings.db.corrupt-2", "second rescue");
  WriteBytes(data / "settings.db.corrupt-2-wal", "log of the second rescue");
  WriteBytes(data / "settings.db", "third bad file");

  OpenLogged();
  EXPECT_EQ(ReadBytes(data / "settings.db.corrupt-1"), "first rescue");
  EXPECT_EQ(ReadBytes(data / "settings.db.corrupt-2"), "second rescue");
  EXPECT_EQ(ReadBytes(data / "settings.db.corrupt-2-wal"), "log of the second rescue");
  EXPECT_EQ(ReadBytes(data / "settings.db.corrupt-3"), "third bad file");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("settings.db.corrupt-3"), std::string::npos) << log_[0];
}

TEST_F(StoreTest, UnusableFolderThrowsNamingIt) {
  const fs::path plainFile = dir_ / "plain-file";
  WriteBytes(plainFile, "x");
  fs::create_directories(dir_ / "dbIsFolder" / "settings.db");
  struct Case {
    const char* name;
    fs::path folder;
  };
  std::vector<Case> cases = {
      {"parent is a regular file", plainFile / "sub"},
      {"folder is a regular file", plainFile},
      {"database name taken by a folder", dir_ / "dbIsFolder"},
  };
  // Permission bits do not stop root, so this case only means something for other users.
  if (::geteuid() != 0) {
    fs::create_directories(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({"folder without write permission", dir_ / "locked"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SettingsStore::Open(c.folder, [this](const std::string& line) { log_.push_back(line); });
      ADD_FAILURE() << "Open succeeded";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(c.folder.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(fs::is_directory(dir_ / "dbIsFolder" / "settings.db"));  // not moved aside
  EXPECT_EQ(ReadBytes(plainFile), "x");
}

// The child writes key i = i and reports each returned write; after some reports the parent
// kills it without warning. Every reported write must be there when the store is reopened.
TEST_F(StoreTest, WritesThatReturnedSurviveSigkill) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no processes to kill";
#endif
  constexpr int kReportsBeforeKill = 40;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    try {
      auto store = SettingsStore::Open(dir_ / "data");
      for (int32_t i = 0; i < 1000000; ++i) {
        store->SetInt(std::to_string(i), i);
        if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
      }
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(fds[1]);

  std::vector<int32_t> reported;
  auto readReport = [&](int timeoutMs) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    int32_t i = 0;
    if (::read(fds[0], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) return false;
    reported.push_back(i);
    return true;
  };
  while (static_cast<int>(reported.size()) < kReportsBeforeKill && readReport(10000)) {
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  while (readReport(0)) {
  }  // writes that returned before the kill landed
  ::close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;
  ASSERT_GE(static_cast<int>(reported.size()), kReportsBeforeKill);

  auto store = OpenLogged();
  EXPECT_TRUE(log_.empty());
  for (int32_t i : reported) ASSERT_EQ(store->GetInt(std::to_string(i)), i) << "write " << i;
  // Nothing beyond the write in flight at the kill can exist.
  EXPECT_LE(store->All().size(), reported.size() + 1);
}


// What a realistic player's store holds.
const std::vector<std::pair<std::string, int32_t>> kPlayerStore = {
    {"Coins", 1800},  {"CurrentPlayer", 2}, {"LevelPlayed", 7}, {"Player", 3}, {"Player1", 1},
    {"Player2", 1},   {"Player3", 1},       {"Sound", 1},       {"levelNumber", 8}};

// Runs `body` in a child process and returns its wait status; the child ends with _exit.
template <class Body>
int InChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 0;
    try {
      code = body();
    } catch (...) {
      code = 100;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A purchase (coins and ownership) killed at every write step of its commit: afterwards the
// store holds the old pair or the new pair, never one without the other, and a commit that
// returned is there.
TEST_F(StoreTest, SeveralKeysCommitAllOrNothingWhenKilledAtAnyWriteStep) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no other processes";
#endif
  const fs::path start = dir_ / "start", data = dir_ / "data";
  SettingsStore::Open(start)->SetInts(kPlayerStore);
  int oldSeen = 0, newSeen = 0, step = 1;
  for (;; ++step) {
    ASSERT_LT(step, 500) << "the commit never completed";
    fs::remove_all(data);
    fs::copy(start, data);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int status = InChild([&] {
      ::close(fds[0]);
      test::FaultVfs vfs;
      auto store = SettingsStore::Open(data);
      vfs.Arm(step, test::FaultVfs::Action::Kill);
      store->SetInts({{"Coins", 800}, {"Player4", 1}});
      const char done = 'C';
      return ::write(fds[1], &done, 1) == 1 ? 0 : 3;
    });
    ::close(fds[1]);
    char done = 0;
    const bool returned = ::read(fds[0], &done, 1) == 1;
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "step " << step;

    log_.clear();
    auto store = OpenLogged();
    EXPECT_TRUE(log_.empty()) << "step " << step << ": " << (log_.empty() ? "" : log_[0]);
    const int32_t coins = store->GetInt("Coins"), owned = store->GetInt("Player4");
    if (coins == 1800 && owned == 0) {
      ++oldSeen;
      EXPECT_FALSE(returned) << "step " << step << ": a returned commit was lost";
    } else {
      EXPECT_TRUE(coins == 800 && owned == 1) << "step " << step << ": Coins " << coins << ", Player4 " << owned;
      ++newSeen;
    }
    EXPECT_EQ(store->GetInt("LevelPlayed"), 7) << "step " << step;
    if (WIFEXITED(status)) break;  // no step was left to kill at
  }
  EXPECT_GT(oldSeen, 0);
  EXPECT_GE(step, 3) << "the commit should take several write steps";
}

// A disk that fills (or a write that fails) at any step of a commit: the call throws with a
// reason for the player, nothing changes (now or after reopening), the failure handler hears of
// it, and the same write succeeds once the disk has room again.
TEST_F(StoreTest, FailedWriteAtAnyStepChangesNothingAndCanBeRetried) {
  struct Case {
    int code;
    WriteFailure kind;
    const char* reason;
  };
  const Case cases[] = {{SQLITE_FULL, WriteFailure::DiskFull, "disk full"},
                        {SQLITE_IOERR_WRITE, WriteFailure::DiskError, "a disk error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    test::FaultVfs vfs;
    const fs::path sub = "data" + std::to_string(c.code);
    auto store = OpenLogged(sub);
    store->SetInts(kPlayerStore);
    int heard = 0;
    store->SetWriteFailureHandler([&](const StoreWriteError& e) {
      ++heard;
      EXPECT_EQ(e.reason(), vfs.lastFailureWasSync() ? "a disk error" : c.reason);
    });
    int32_t coins = 1800, owned = 0;  // Player4 starts not owned
    int failures = 0;
    for (int step = 1; step < 200; ++step) {
      const int32_t nextCoins = coins == 1800 ? 800 : 1800, nextOwned = 1 - owned;
      vfs.Arm(step, test::FaultVfs::Action::Fail, c.code, /*sticky=*/true);
      bool failed = false;
      try {
        store->SetInts({{"Coins", nextCoins}, {"Player4", nextOwned}});
      } catch (const StoreWriteError& e) {
        failed = true;
        ++failures;
        EXPECT_EQ(e.kind, vfs.lastFailureWasSync() ? WriteFailure::DiskError : c.kind) << "step " << step << ": " << e.what();
        EXPECT_EQ(store->GetInt("Coins"), coins) << "step " << step;
        EXPECT_EQ(store->GetInt("Player4"), owned) << "step " << step;
      }
      vfs.Disarm();
      if (!failed) {
        coins = nextCoins, owned = nextOwned;
        break;  // the commit has fewer steps than `step`
      }
      store->SetInts({{"Coins", nextCoins}, {"Player4", nextOwned}});  // the retry
      coins = nextCoins, owned = nextOwned;
    }
    EXPECT_GE(failures, 2);
    EXPECT_EQ(heard, failures);
    store.reset();
    auto reopened = OpenLogged(sub);
    EXPECT_EQ(reopened->GetInt("Coins"), coins);
    EXPECT_EQ(reopened->GetInt("Player4"), owned);
    EXPECT_EQ(reopened->GetInt("LevelPlayed"), 7);
  }
  EXPECT_TRUE(log_.empty());
}

// A real full disk: a 64 KiB tmpfs filled to the last block. Mounting needs root (or the
// capability); elsewhere the fault VFS test above stands in for it.
TEST_F(StoreTest, RealFullDiskRefusesThePurchaseWhole) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build cannot mount file systems";
#else
  const fs::path mnt = dir_ / "small";
  fs::create_directories(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "); needs root";
  }
  struct Unmount {
    fs::path p;
    ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
  } unmount{mnt};
  // The game is running (the store open) when the disk fills up.
  auto store = OpenLogged("small/data");
  store->SetInts(kPlayerStore);
  {
    std::ofstream filler(mnt / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  try {
    store->SetInts({{"Coins", 800}, {"Player4", 1}});
    ADD_FAILURE() << "the purchase was written to a full disk";
  } catch (const StoreWriteError& e) {
    EXPECT_EQ(e.kind, WriteFailure::DiskFull) << e.what();
  }
  EXPECT_EQ(store->GetInt("Coins"), 1800);
  EXPECT_EQ(store->GetInt("Player4"), 0);
  // Starting the game on the full disk: no room for the -shm, yet it opens with every value
  // and its writes fail as honestly.
  store.reset();
  std::error_code ec;
  fs::remove(mnt / "data" / "settings.db-shm", ec);
  store = OpenLogged("small/data");
  EXPECT_EQ(store->All(), kPlayerStore);
  EXPECT_THROW(store->SetInts({{"Coins", 800}, {"Player4", 1}}), StoreWriteError);
  EXPECT_EQ(store->GetInt("Coins"), 1800);
  fs::remove(mnt / "filler");
  store->SetInts({{"Coins", 800}, {"Player4", 1}});
  store.reset();
  auto reopened = OpenLogged("small/data");
  EXPECT_EQ(reopened->GetInt("Coins"), 800);
  EXPECT_EQ(reopened->GetInt("Player4"), 1);
#endif
}

// Another program holds the write lock: the write gives up after the short busy wait (no
// multi-second freeze of the game), says why, changes nothing, and works once the lock goes.
TEST_F(StoreTest, LockHeldByAnotherProcessFailsFastAndRetrySucceeds) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no other processes";
#endif
  OpenLogged()->SetInts(kPlayerStore);
  const fs::path file = dir_ / "data" / "settings.db";
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    int code = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                       sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE settings SET value = 0 WHERE key = 'Coins';", nullptr,
                                    nullptr, nullptr) == SQLITE_OK
                   ? 0
                   : 2;
    char c = 'L';
    if (::write(toParent[1], &c, 1) != 1) code = 3;
    if (::read(toChild[0], &c, 1) != 1) code = 4;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::_exit(code);
  }
  char c = 0;
  ASSERT_EQ(::read(toParent[0], &c, 1), 1);

  auto store = OpenLogged();
  const auto before = std::chrono::steady_clock::now();
  try {
    store->SetInts({{"Coins", 800}, {"Player4", 1}});
    ADD_FAILURE() << "wrote past another program's lock";
  } catch (const StoreWriteError& e) {
    EXPECT_EQ(e.kind, WriteFailure::Locked) << e.what();
    EXPECT_EQ(e.reason(), "the save file is locked by another program");
  }
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  // Not a speed target: the bound only tells a short wait (tens of ms) from the old 2 s freeze.
  EXPECT_LT(waited, 1.0);
  EXPECT_EQ(store->GetInt("Coins"), 1800);

  ASSERT_EQ(::write(toChild[1], &c, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  store->SetInts({{"Coins", 800}, {"Player4", 1}});
  EXPECT_EQ(OpenLogged()->GetInt("Coins"), 800);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

// A -shm left read-only (by another user, say): reading still works, writes fail and say the
// save file is read-only. Runs as an unprivileged user, because permission bits do not bind
// root.
TEST_F(StoreTest, ReadOnlySharedMemoryFileFailsWritesWithAReason) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no other processes";
#endif
  const fs::path data = dir_ / "data";
  {
    auto store = OpenLogged();
    store->SetInts(kPlayerStore);
    // Copies of the database and its side files while a write is still only in the log.
    store->SetInt("Coins", 1900);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &db), SQLITE_OK);
    sqlite3_close(db);
  }
  // Leave a read-only -shm beside the closed database.
  WriteBytes(data / "settings.db-shm", std::string(32768, '\0'));
  fs::permissions(data / "settings.db-shm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const uid_t nobody = 65534;
  if (::geteuid() == 0) {
    for (const auto& e : fs::recursive_directory_iterator(dir_)) ASSERT_EQ(::chown(e.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(dir_.c_str(), nobody, nobody), 0);
  }
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int status = InChild([&] {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) return 5;
    auto store = SettingsStore::Open(data);
    std::string report = std::to_string(store->GetInt("Coins"));
    try {
      store->SetInt("Coins", 2000);
      report += " written";
    } catch (const StoreWriteError& e) {
      report += " " + e.reason();
    }
    report += " " + std::to_string(store->GetInt("Coins"));
    return ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 3;
  });
  ::close(fds[1]);
  char buf[256] = {};
  const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
  ::close(fds[0]);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "1900 the save file is read-only 1900");
}

// A flipped bit in every used byte of a realistic store (one bit per byte), and cuts that end
// inside a page: the store either reads exactly what was written or moves the file aside.
// It never opens quietly with another key or value.
TEST_F(StoreTest, FlippedOrCutBytesNeverChangeAValueQuietly) {
  {
    auto store = SettingsStore::Open(dir_ / "healthy");
    store->SetInts(kPlayerStore);
  }
  const std::string original = ReadBytes(dir_ / "healthy" / "settings.db");
  ASSERT_EQ(original.size() % 4096, 0u);
  const fs::path data = dir_ / "data";
  int movedAside = 0, intact = 0;
  auto tryBytes = [&](const std::string& bytes, const std::string& what) {
    fs::remove_all(data);
    fs::create_directories(data);
    WriteBytes(data / "settings.db", bytes);
    log_.clear();
    auto store = OpenLogged();
    if (!store->movedAside().empty()) {
      ++movedAside;
      EXPECT_EQ(log_.size(), 1u) << what;
      EXPECT_TRUE(store->All().empty()) << what;
    } else {
      ++intact;
      EXPECT_EQ(store->All(), kPlayerStore) << what;
    }
  };
  for (size_t i = 0; i < original.size(); ++i) {
    // The bytes that hold the rows: the file header, each page's header and cell pointers, and
    // every non-zero byte of the last page (the table's leaf: keys, values, checksums). Zeros
    // in a page's free middle are never read; the schema page's text only ever fails to parse.
    const bool header = i % 4096 < 112, rows = i >= original.size() - 4096 && original[i] != 0;
    if (!header && !rows) continue;
    std::string bytes = original;
    bytes[i] = static_cast<char>(bytes[i] ^ (1 << (i % 8)));
    tryBytes(bytes, "bit " + std::to_string(i % 8) + " of byte " + std::to_string(i));
    if (::testing::Test::HasFailure()) return;
  }
  for (size_t cut : {size_t{1}, size_t{2}, size_t{100}, size_t{4095}, size_t{4097}}) {
    tryBytes(original.substr(0, original.size() - cut), "cut " + std::to_string(cut) + " bytes");
  }
  EXPECT_GT(movedAside, 0);
  EXPECT_GT(intact, 0);  // unused bytes of a page may change without harm
}

// A store written before rows carried checksums opens with every value, gains the column in
// place, and from then on notices damage like any other.
TEST_F(StoreTest, StoreWithoutChecksumsIsUpgradedInPlace) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &db), SQLITE_OK);
    std::string sql =
        "PRAGMA journal_mode = WAL;"
        "CREATE TABLE IF NOT EXISTS settings ( key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL"
        "  CHECK (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)) WITHOUT ROWID;";
    for (const auto& [key, value] : kPlayerStore) {
      sql += "INSERT INTO settings VALUES ('" + key + "', " + std::to_string(value) + ");";
    }
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  {
    auto store = OpenLogged();
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(store->movedAside().empty());
    EXPECT_EQ(store->All(), kPlayerStore);
    store->SetInt("Coins", 2000);
  }
  // Change a value behind the store's back: the checksum no longer matches.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET value = 99999 WHERE key = 'Coins'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto store = OpenLogged();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("'Coins' does not match its checksum"), std::string::npos) << log_[0];
  EXPECT_EQ(store->movedAside(), data / "settings.db.corrupt-1");
}

// A crash in the middle of a move-aside, after some side files were renamed: the next open
// finishes the move, so the log stays with its database and nothing it held is lost.
TEST_F(StoreTest, MoveAsideInterruptedBetweenRenamesIsFinishedKeepingTheLog) {
  const fs::path scratch = dir_ / "scratch";
  fs::create_directories(scratch);
  // Another program's database whose last rows are only in its WAL: copies taken while open.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((scratch / "other.db").c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL; CREATE TABLE notes (body TEXT);"
                         "INSERT INTO notes VALUES ('one'), ('two'), ('three');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string mainBytes = ReadBytes(scratch / "other.db"), walBytes = ReadBytes(scratch / "other.db-wal"),
                    shmBytes = ReadBytes(scratch / "other.db-shm");
  sqlite3_close(db);
  ASSERT_FALSE(walBytes.empty());

  // The states a crash can leave: after the log moved, and after the log and -shm moved.
  for (int moved = 1; moved <= 2; ++moved) {
    SCOPED_TRACE(std::to_string(moved) + " side file(s) moved");
    const fs::path data = dir_ / ("data" + std::to_string(moved));
    fs::create_directories(data);
    WriteBytes(data / "settings.db", mainBytes);
    WriteBytes(data / (moved >= 1 ? "settings.db.corrupt-1-wal" : "settings.db-wal"), walBytes);
    WriteBytes(data / (moved >= 2 ? "settings.db.corrupt-1-shm" : "settings.db-shm"), shmBytes);
    log_.clear();
    auto store = OpenLogged(data.filename());
    EXPECT_TRUE(store->All().empty());
    EXPECT_EQ(store->movedAside(), data / "settings.db.corrupt-1");
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("settings.db.corrupt-1"), std::string::npos) << log_[0];
    EXPECT_TRUE(ReadBytes(data / "settings.db.corrupt-1") == mainBytes);
    EXPECT_TRUE(ReadBytes(data / "settings.db.corrupt-1-wal") == walBytes);
    EXPECT_FALSE(fs::exists(data / "settings.db.corrupt-2"));
    store.reset();
    // The rescued pair still holds the rows that were only in the log.
    ASSERT_EQ(sqlite3_open_v2((data / "settings.db.corrupt-1").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM notes", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), 3);
    sqlite3_finalize(q);
    sqlite3_close(db);
  }
}

// A FIFO (or anything but a regular file) where the database or a side file should be: Open
// refuses at once, naming it, instead of blocking in open() forever.
TEST_F(StoreTest, NonRegularFilesAreRefusedWithoutBlocking) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build's file system has no FIFOs";
#endif
  for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"}) {
    SCOPED_TRACE(name);
    const fs::path data = dir_ / (std::string("fifo") + name);
    fs::create_directories(data);
    if (std::string(name) != "settings.db") SettingsStore::Open(data)->SetInt("Coins", 5);
    ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0);
    try {
      SettingsStore::Open(data);
      ADD_FAILURE() << "opened beside a FIFO";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find((data / name).string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("FIFO"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace bw
