// Tests for SettingsStore: exact values, case-sensitive keys, persistence, recovery from
// unreadable files, folder errors, and durability when the process is killed mid-write.
// Depends on GoogleTest, the SQLite C API (to build a foreign database) and POSIX fork/pipe.
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
    dir_ = fs::path(::testing::TempDir()) / ("bw_store_" + std::to_string(::getpid()) + "_" + name);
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

TEST_F(StoreTest, MovingAsideNeverReusesATakenName) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  WriteBytes(data / "settings.db.corrupt-1", "first rescue");
  WriteBytes(data / "settings.db.corrupt-2-wal", "log of the second rescue");
  WriteBytes(data / "settings.db", "third bad file");

  OpenLogged();
  EXPECT_EQ(ReadBytes(data / "settings.db.corrupt-1"), "first rescue");
  EXPECT_EQ(ReadBytes(data / "settings.db.corrupt-2-wal"), "log of the second rescue");
  EXPECT_FALSE(fs::exists(data / "settings.db.corrupt-2"));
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

}  // namespace
}  // namespace bw
