// Whole-file reads: a regular file comes back whole, and everything else that can stand where a
// data file belongs is refused with its reason at once (a FIFO without a writer never blocks).
// Depends on: RegularFile.
#include "platform/engine/RegularFile.h"
#include "support/ScratchTag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace bw {
namespace {

namespace fs = std::filesystem;

// Fixture that gives a test its own scratch directory, named with ScratchTag, and removes it again
// afterwards.
class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("bw_regular_" + bw::test::ScratchTag());
    // A run that was killed never reaches TearDown, and mkfifo or create_symlink would then fail
    // on names left behind, so the directory is emptied before use as well.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed back for reading.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(RegularFileTest, ReadsTheWholeFileThroughLinks) {
  const std::string text(100000, 'a');
  const fs::path p = Write("big.json", text + "end");
  // The text is 100003 bytes, well under the limit of 2^20 = 1048576.
  EXPECT_EQ(ReadRegularFile(p, 1 << 20), text + "end");
  fs::create_symlink(p, dir_ / "link.json");
  EXPECT_EQ(ReadRegularFile(dir_ / "link.json", 1 << 20).size(), text.size() + 3);
  EXPECT_EQ(ReadRegularFile(Write("empty.json", ""), 10), "");
}

TEST_F(RegularFileTest, RefusesWhatIsNotARegularFileOfASensibleSize) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build's file system has no FIFOs or devices";
#endif
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // The link itself is no device, so the expected reason shows that the type is judged by what the
  // link leads to.
  fs::create_symlink("/dev/full", dir_ / "full");
  const struct {
    fs::path path;
    std::string reason;
  } cases[] = {
      {dir_ / "missing.json", "not found"},
      {dir_ / "missing" / "below.json", "not found"},
      {dir_, "is a directory"},
      {dir_ / "fifo", "is a FIFO, not a regular file"},
      {"/dev/null", "is a device, not a regular file"},
      {dir_ / "full", "is a device, not a regular file"},
      {Write("eleven.json", "12345678901"), "larger than 10 bytes"},
  };
  for (const auto& c : cases) {
    try {
      // The limit of 10 is one byte less than eleven.json holds.
      ReadRegularFile(c.path, 10);
      ADD_FAILURE() << "read " << c.path;
    } catch (const FileReadError& e) {
      EXPECT_EQ(std::string(e.what()), c.reason) << c.path;
    }
  }
}

}  // namespace
}  // namespace bw
