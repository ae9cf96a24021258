// The stored form of a GPU program: what was stored comes back whole, and a file that is cut
// short, grown, damaged, stored for other sources or another driver, or not one of ours at all
// is turned down (the game then compiles the program again).
// Depends on: render ProgramCache (its file format, no GL).
#include "platform/render/ProgramCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace bw::render {
namespace {

constexpr std::uint64_t kKey = 0x1234'5678'9abc'def0ull;

StoredProgram Sample() {
  StoredProgram p;
  p.format = 0x8741;
  for (int i = 0; i < 300; ++i) p.bytes.push_back(static_cast<std::uint8_t>(i * 7));
  return p;
}

TEST(ProgramCache, StoredProgramComesBackWhole) {
  const StoredProgram p = Sample();
  const auto decoded = DecodeStoredProgram(kKey, EncodeStoredProgram(kKey, p));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->format, p.format);
  EXPECT_EQ(decoded->bytes, p.bytes);
}

TEST(ProgramCache, DamagedOrForeignFilesAreTurnedDown) {
  const std::vector<std::uint8_t> good = EncodeStoredProgram(kKey, Sample());
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    std::uint64_t key = kKey;
  } cases[] = {
      {"empty", [](auto& f) { f.clear(); }},
      {"header cut short", [](auto& f) { f.resize(10); }},
      {"program cut short", [](auto& f) { f.pop_back(); }},
      {"a byte too many", [](auto& f) { f.push_back(0); }},
      {"damaged program byte", [](auto& f) { f[f.size() / 2 + 20] ^= 0x40; }},
      {"damaged checksum", [](auto& f) { f[25] ^= 1; }},
      {"not our magic", [](auto& f) { f[0] = 'X'; }},
      {"length says zero", [](auto& f) { f[20] = f[21] = f[22] = f[23] = 0; }},
      {"other sources or driver", [](auto&) {}, kKey + 1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = good;
    c.spoil(file);
    EXPECT_FALSE(DecodeStoredProgram(c.key, file).has_value()) << c.name;
  }
}

TEST(ProgramCache, KeysTellSourcesApart) {
  EXPECT_NE(HashText(ProgramCache::Key("a", "bc")), HashText(ProgramCache::Key("ab", "c")));
  EXPECT_EQ(HashText(ProgramCache::Key("v", "f")), HashText(ProgramCache::Key("v", "f")));
}

}  // namespace
}  // namespace bw::render
