// Checkpoints and the collision count on the GamePlay scene: saving from a transform or from
// the start point, respawning, the third collision taking the controls away, and the failures
// that must leave everything as it was. Depends on: HuntFixture.
#include "hunt/HuntFixture.h"

namespace bw::test {
namespace {

class CheckpointTest : public HuntFixture {};

void ExpectNear(const Vec3& a, const Vec3& b) { EXPECT_LT(glm::length(a - b), 1e-3f) << a.x << " " << a.y << " " << a.z; }

TEST_F(CheckpointTest, RespawnBeforeAnySaveGoesToTheOrigin) {
  LoadHunt(4, 2);
  SceneObject& rifle = *lm().player;
  rifle.SetPosition(Vec3(3, 4, 5));
  rifle.SetEulerAngles(Vec3(0, 90, 0));
  const Vec3 rig = lm().MainPlayer->position();
  gm().respawnPlayer();
  ExpectNear(rifle.position(), Vec3(0.0f));
  EXPECT_LT(AngleBetween(rifle.rotation(), Quat(1, 0, 0, 0)), 0.01f);
  ExpectNear(lm().MainPlayer->position(), rig);  // only the rifle's object moves
  EXPECT_EQ(gm().collisionCount, 0);
}

TEST_F(CheckpointTest, SaveInStartTakesThePlayersXzAndTheStartPointsHeight) {
  LoadHunt(1, 0);
  lm().player->SetPosition(Vec3(10, 2, 30));
  lm().player->SetEulerAngles(Vec3(0, 45, 0));
  lm().startPos[0].SetPosition(Vec3(0, 5, 0));
  gm().saveCheckPointInStart();
  ExpectNear(gm().checkpointPosition(), Vec3(10, 5, 30));
  EXPECT_LT(AngleBetween(QuatFromEuler(gm().checkpointEulerAngles()), QuatFromEuler(Vec3(0, 45, 0))), 0.01f);
}

TEST_F(CheckpointTest, SaveFromATransformUsesWorldSpaceAndRespawnReturnsThere) {
  LoadHunt(2, 1);
  SceneObject& parent = Obj("StartPoints");
  SceneObject& mark = Obj("StartPoints/StartPoint05");
  parent.SetPosition(Vec3(100, 0, 0));
  parent.SetEulerAngles(Vec3(0, 90, 0));
  gm().saveCheckPoint(&mark);
  ExpectNear(gm().checkpointPosition(), mark.position());
  lm().player->SetPosition(Vec3(-7, -7, -7));
  gm().respawnFunction();
  ExpectNear(lm().player->position(), mark.position());
  EXPECT_LT(AngleBetween(lm().player->rotation(), mark.rotation()), 0.05f);
  // A later save overwrites the earlier one.
  gm().saveCheckPoint(&Obj("StartPoints/StartPoint06"));
  ExpectNear(gm().checkpointPosition(), Obj("StartPoints/StartPoint06").position());
}

TEST_F(CheckpointTest, FailuresChangeNothing) {
  LoadHunt(2, 0);
  gm().saveCheckPoint(&Obj("StartPoints/StartPoint02"));
  const Vec3 saved = gm().checkpointPosition();
  gm().saveCheckPoint(nullptr);
  ExpectNear(gm().checkpointPosition(), saved);
  // A level outside the start-point list fails before anything is stored.
  for (const int32_t level : {0, 21, INT32_MIN}) {
    gm().levelNumber = level;
    gm().saveCheckPointInStart();
    ExpectNear(gm().checkpointPosition(), saved);
  }

  // With no rifle chosen neither the save nor the respawn can do anything.
  LoadHunt(2, 7);
  gm().saveCheckPoint(&Obj("StartPoints/StartPoint02"));
  gm().saveCheckPointInStart();
  ExpectNear(gm().checkpointPosition(), Obj("StartPoints/StartPoint02").position());
  gm().respawnPlayer();
  for (const auto& rifle : lm().players) EXPECT_FALSE(rifle->activeSelf());
}

TEST_F(CheckpointTest, ThirdCollisionTakesTheControlsAway) {
  LoadHunt(1, 0);
  gm().StartHunt();
  const struct {
    const char* label;
    bool controlsUp;
  } steps[] = {{"1", true}, {"2", true}, {"3", false}, {"4", false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.label);
    gm().controls->SetActive(true);  // as StartHunt or Resume would
    gm().checkRespawnCount();
    EXPECT_EQ(gm().HitsCout->text, s.label);
    EXPECT_EQ(gm().controls->activeSelf(), s.controlsUp);
  }
  EXPECT_EQ(gm().collisionCount, 4);
}

TEST_F(CheckpointTest, WithoutTheLabelTheCountGoesOnButNothingIsHidden) {
  LoadHunt(1, 0);
  gm().StartHunt();
  gm().HitsCout.reset();
  for (int i = 0; i < 3; ++i) gm().checkRespawnCount();
  EXPECT_EQ(gm().collisionCount, 3);
  EXPECT_TRUE(gm().controls->activeSelf());
}

TEST_F(CheckpointTest, TheCountSaturatesInsteadOfWrapping) {
  LoadHunt(1, 0);
  gm().collisionCount = INT32_MAX;
  gm().checkRespawnCount();
  EXPECT_EQ(gm().collisionCount, INT32_MAX);
  EXPECT_FALSE(gm().controls->activeSelf());
}

}  // namespace
}  // namespace bw::test
