// The saved-progress rules: the level progress rule against the level count, the coin rule,
// ownership key names, and the stand-in registration of GUIManager.totalLevel.
// Depends on: progress, the engine's settings store and type registry, GoogleTest.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <typeindex>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/store/SettingsStore.h"
#include "progress/LevelCount.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressRules.h"
#include "progress/ProgressTypes.h"

namespace bw::progress {
namespace {

class ProgressRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { LevelCount::totalLevel = 0; }
  void TearDown() override { LevelCount::totalLevel = 0; }
  std::unique_ptr<SettingsStore> owned_ = SettingsStore::OpenInMemory();
  SettingsStore& store_ = *owned_;
};

struct ProgressCase {
  int32_t level;                 // "levelNumber"
  std::optional<int32_t> played;  // "LevelPlayed" before, absent when empty
  int32_t total;                  // GUIManager.totalLevel
  std::optional<int32_t> after;   // "LevelPlayed" after, absent when empty
};

TEST_F(ProgressRulesTest, LevelProgressRule) {
  const ProgressCase cases[] = {
      {5, 2, 20, 5},                  // opens the next level
      {3, 2, 20, 3},                  // completing 3 with 2 played opens 4
      {3, std::nullopt, 20, 3},       // first completion on a fresh install
      {2, 5, 20, 5},                  // replaying an earlier level changes nothing
      {3, 3, 20, 3},                  // replaying the highest level changes nothing
      {20, 19, 20, 19},               // the last level (L = T) never counts
      {21, 2, 20, 2},                 // beyond the menu's count
      {4, 1, 0, 1},                   // before the menu ever counted the levels
      {0, std::nullopt, 20, std::nullopt},
      {-1, std::nullopt, 20, std::nullopt},
      {7, -5, 20, 7},                 // a corrupt negative value is raised, signed
      {INT32_MAX, 1, INT32_MAX, 1},
      {INT32_MIN, INT32_MIN, 20, INT32_MIN},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "L " << c.level << " played " << c.played.value_or(-999) << " T " << c.total);
    store_.Clear();
    store_.SetInt(kLevelNumber, c.level);
    if (c.played) store_.SetInt(kLevelPlayed, *c.played);
    LevelCount::totalLevel = c.total;
    ApplyLevelProgress(store_);
    ASSERT_EQ(store_.HasKey(kLevelPlayed), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(store_.GetInt(kLevelPlayed), *c.after);
    }
  }
}

TEST_F(ProgressRulesTest, EachCompletionAddsExactlyTwoHundredCoins) {
  EXPECT_EQ(CreditCoins(store_, kLevelCoins), 200);
  EXPECT_EQ(CreditCoins(store_, kLevelCoins), 400);
  EXPECT_EQ(store_.GetInt(kCoins), 400);
  store_.SetInt(kCoins, -500);
  EXPECT_EQ(CreditCoins(store_, kLevelCoins), -300);
  // A balance near the limit is held there instead of wrapping round to a negative one.
  store_.SetInt(kCoins, INT32_MAX - 50);
  EXPECT_EQ(CreditCoins(store_, kLevelCoins), INT32_MAX);
  EXPECT_EQ(store_.GetInt(kCoins), INT32_MAX);
}

TEST_F(ProgressRulesTest, OwnershipKeysCountFromOne) {
  EXPECT_EQ(OwnershipKey(0), "Player1");
  EXPECT_EQ(OwnershipKey(6), "Player7");
  EXPECT_EQ(OwnershipKey(9), "Player10");
  EXPECT_EQ(OwnershipKey(INT32_MAX), "Player2147483648");
}

class RealMenuController : public Component {};

TEST_F(ProgressRulesTest, StandInCarriesTheLevelCountUntilTheMenuRegisters) {
  TypeRegistry registry;
  RegisterProgressTypes(registry);
  RegisterProgressTypes(registry);  // idempotent
  const TypeInfo* t = registry.Find("GUIManager");
  ASSERT_NE(t, nullptr);
  const FieldInfo* f = t->FindField("totalLevel");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isStatic);
  f->set(nullptr, Value{int32_t{20}});
  EXPECT_EQ(LevelCount::totalLevel, 20);

  // The menu's own registration replaces the stand-in, and a later call leaves it alone.
  registry.Add<RealMenuController>("GUIManager").Static("totalLevel", &LevelCount::totalLevel);
  RegisterProgressTypes(registry);
  EXPECT_EQ(registry.Find("GUIManager")->cppType, std::type_index(typeid(RealMenuController)));
}

}  // namespace
}  // namespace bw::progress
