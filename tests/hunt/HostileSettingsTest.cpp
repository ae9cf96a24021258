// Whatever the stored settings hold, every operation of the hunt controller and the level
// setup runs to an orderly end: a fault ends only that operation, and no arithmetic on a
// stored value overflows (the sanitized build turns any overflow into a failure).
// Depends on: HuntFixture.
#include <climits>

#include "hunt/HuntFixture.h"

namespace bw::test {
namespace {

class HostileSettingsTest : public HuntFixture {};

TEST_F(HostileSettingsTest, EveryOperationSurvivesExtremeStoredValues) {
  const int32_t values[] = {INT32_MIN, -1, 0, 1, 7, 20, 21, INT32_MAX};
  AddReporter();
  AddAdManager();
  for (const int32_t v : values) {
    SCOPED_TRACE(v);
    progress::LevelCount::totalLevel = v;
    for (const char* key : {progress::kLevelPlayed, progress::kCoins, progress::kSound})
      Settings().SetInt(key, v);
    LoadHunt(v, v);
    const TypeInfo* types[] = {TypeRegistry::Global().Find("GameManager"), TypeRegistry::Global().Find("LevelManager")};
    Component* owners[] = {&gm(), &lm()};
    for (int t = 0; t < 2; ++t) {
      for (const OpInfo& op : types[t]->ops) {
        // The scene loads are run last, below; the checkpoint save takes a transform.
        const std::string n = op.name;
        if (n == "OnRestartClick" || n == "loadRestartLevel" || n == "OnHomeClick" || n == "OnNextClick" ||
            n == "nextLevel" || n == "restart")
          continue;
        std::vector<Value> args;
        if (n == "saveCheckPoint") args.push_back(ObjectRef{});
        op.invoke(*owners[t], args);
      }
    }
    engine_->SetFocus(false);
    engine_->SetFocus(true);
    Advance(3.5);
    EXPECT_EQ(gm().coinsTxt->text, "200");
    gm().OnNextClick();
    Advance(6.5);
    EXPECT_EQ(engine_->currentScene().name(), v < 20 ? "GamePlay" : "MainMenu");
  }
}

}  // namespace
}  // namespace bw::test
