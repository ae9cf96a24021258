// Level setup with in-range and out-of-range stored "levelNumber" and "CurrentPlayer": which
// level and rifle are shown, where the player rig stands, and how far StartGame gets.
// Depends on: HuntFixture.
#include <set>

#include "hunt/HuntFixture.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Terrain.h"

namespace bw::test {
namespace {

class LevelSetupTest : public HuntFixture {
 protected:
  int ActiveCount(const RefList<SceneObject>& list) {
    int n = 0;
    for (const auto& o : list) n += o->activeSelf() ? 1 : 0;
    return n;
  }
};

struct SetupCase {
  int32_t level, rifle;
  int levelShown;  // entry of `levels` shown, -1 for none
  int rifleShown;  // entry of `players` shown, -1 for none
};

TEST_F(LevelSetupTest, StoredSettingsPickLevelRifleAndStartPoint) {
  const SetupCase cases[] = {
      {1, 0, 0, 0},    {1, 1, 0, 1},   {20, 6, 19, 6}, {7, 1, 6, 1},  // in range
      {0, 0, -1, -1},  {21, 0, -1, -1}, {-1, 1, -1, -1}, {INT32_MIN, 0, -1, -1},  // no such level
      {1, 7, 0, -1},   {7, -1, 6, -1}, {20, 20, 19, -1}, {1, 21, 0, -1}, {1, INT32_MAX, 0, -1},  // no such rifle
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "levelNumber " << c.level << ", CurrentPlayer " << c.rifle);
    LoadHunt(c.level, c.rifle);
    LevelManager& setup = lm();
    // The steps before the first list access always happen.
    EXPECT_EQ(setup.levelNumber, c.level);
    EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 1.0);

    EXPECT_EQ(ActiveCount(setup.levels), c.levelShown < 0 ? 0 : 1);
    if (c.levelShown >= 0) {
      EXPECT_TRUE(setup.levels[c.levelShown].activeSelf());
    }
    EXPECT_EQ(ActiveCount(setup.players), c.rifleShown < 0 ? 0 : 1);
    EXPECT_EQ(setup.player.alive(), c.rifleShown >= 0);
    if (c.rifleShown >= 0) {
      EXPECT_EQ(setup.player.get(), &setup.players[c.rifleShown]);
    }

    // The rig is placed only when both lists were read: otherwise it stays where the scene put it.
    SceneObject& rig = *setup.MainPlayer;
    if (c.levelShown >= 0 && c.rifleShown >= 0) {
      SceneObject& start = setup.startPos[c.levelShown];
      EXPECT_LT(glm::length(rig.position() - start.position()), 1e-4f);
      EXPECT_LT(AngleBetween(rig.rotation(), start.rotation()), 0.01f);
    } else {
      EXPECT_EQ(rig.position(), Vec3(0.0f));
    }
  }
}

TEST_F(LevelSetupTest, StartGameWithAMissingRifleStillOpensTheFirstPersonView) {
  for (const int32_t rifle : {7, -1}) {
    SCOPED_TRACE(rifle);
    LoadHunt(3, rifle);
    gm().StartHunt();
    EXPECT_FALSE(lm().MainCamera->activeInHierarchy());
    EXPECT_FALSE(gm().StartPanel->activeInHierarchy());
    EXPECT_TRUE(gm().controls->activeInHierarchy());
    EXPECT_TRUE(gm().FPSCamera->activeInHierarchy());
    EXPECT_TRUE(sway().enabled());
    EXPECT_EQ(ActiveCount(lm().players), 0);
  }
}

TEST_F(LevelSetupTest, AMissingLevelLeavesStartGameWorking) {
  LoadHunt(21, 0);
  gm().StartHunt();
  EXPECT_FALSE(lm().MainCamera->activeInHierarchy());
  EXPECT_TRUE(gm().FPSPlayer->activeInHierarchy());
  // StartGame reads "CurrentPlayer" again, so the rifle appears although creation stopped early.
  EXPECT_TRUE(lm().players[0].activeInHierarchy());
}

TEST_F(LevelSetupTest, StartGameReadsTheRifleSettingAgain) {
  LoadHunt(2, 1);
  Settings().SetInt(progress::kCurrentPlayer, 4);
  gm().StartHunt();
  EXPECT_TRUE(lm().players[1].activeSelf());
  EXPECT_TRUE(lm().players[4].activeSelf());
  EXPECT_EQ(lm().player.get(), &lm().players[1]);
}

TEST_F(LevelSetupTest, EveryLevelIsAPrefabInstanceWithItsOwnTerrainSeed) {
  LoadHunt(1, 0);
  std::set<int32_t> seeds;
  for (const auto& level : lm().levels) {
    SceneObject* terrain = level->Find("Terrain");
    ASSERT_NE(terrain, nullptr) << level->name();
    seeds.insert(terrain->RequireComponent<Terrain>().seed);
    EXPECT_NE(level->Find("Environment"), nullptr);
    EXPECT_NE(level->Find("Animals"), nullptr);
  }
  EXPECT_EQ(lm().levels.size(), 20);
  EXPECT_EQ(lm().startPos.size(), 20);
  EXPECT_EQ(lm().players.size(), 7);
  EXPECT_EQ(seeds.size(), 20u);
}

TEST_F(LevelSetupTest, SceneLoadsAndRestartLoadTheGameplaySceneAgain) {
  LoadHunt(2, 0);
  LevelManager* first = &lm();
  first->restart();
  // The twenty filled levels take several frames of background building.
  Frames(20);
  EXPECT_NE(&lm(), first);
  EXPECT_EQ(engine_->currentScene().name(), "GamePlay");
  lm().nextLevel();
  Frames(3);
  EXPECT_EQ(engine_->currentScene().name(), "MainMenu");
  EXPECT_EQ(Settings().GetInt(progress::kLevelNumber), 2);
}

}  // namespace
}  // namespace bw::test
