// The kill camera's framing: where the final flight leaves the view, for any way the animal
// faces and any line the shot takes, and in play after a real heart shot.
// Depends on: KillCamera, HuntPlayFixture, FinalShotSkip, the kit's hit zones, engine input.
#include "hunt/KillCamera.h"

#include <gtest/gtest.h>

#include "hunt/AnimalDamage.h"
#include "hunt/FinalShotSkip.h"
#include "hunt/HuntPlayFixture.h"
#include "platform/engine/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/HitZone.h"
#include "platform/physics/Collider.h"

namespace bw::test {
namespace {

Vec3 Flat(const Vec3& v) {
  const Vec3 f(v.x, 0.0f, v.z);
  return glm::length(f) < 1e-6f ? f : glm::normalize(f);
}

// The framing rules, for a view left at `eye` looking with `look` at an animal at `centre`:
// at the standoff, never on the shooter's half, never in front of the animal, facing the body.
void ExpectFramed(const Vec3& eye, const Quat& look, const Vec3& centre, const Vec3& facing, const Vec3& shotDir,
                  float standoff, float height, const std::string& what) {
  const Vec3 out = eye - centre;
  EXPECT_NEAR(glm::length(Vec3(out.x, 0.0f, out.z)), standoff, 0.05f) << what;
  EXPECT_NEAR(out.y, height, 0.05f) << what;
  EXPECT_LT(glm::dot(Flat(out), Flat(-shotDir)), 0.05f) << what << ": the view is on the shooter's side";
  EXPECT_LT(glm::dot(Flat(out), Flat(facing)), 0.05f) << what << ": the view is in front of the animal";
  EXPECT_GT(glm::dot(Forward(look), glm::normalize(centre - eye)), 0.999f) << what << ": the view looks away";
}

TEST(KillCamera, FramesFromTheSideOrBehindAwayFromTheShooter) {
  const Vec3 centre(10.0f, 2.0f, -30.0f);
  struct Case {
    const char* what;
    Vec3 facing;
    Vec3 shotDir;
  };
  const Case cases[] = {
      {"broadside from the right", {0, 0, -1}, {-1, 0, 0}},
      {"broadside from the left", {0, 0, -1}, {1, 0, 0}},
      {"head on", {0, 0, -1}, {0, 0, 1}},
      {"from behind", {0, 0, -1}, {0, 0, -1}},
      {"quartering, rising shot", {1, 0, 1}, {-2, 0.3f, 1}},
      {"downhill, unnormalised", {0, 0.5f, 3}, {5, -2, 0.5f}},
      {"straight down", {1, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    const KillFrame f = FrameKill(centre, c.facing, c.shotDir, 4.5f, 0.8f);
    ExpectFramed(f.position, f.rotation, centre, c.facing, c.shotDir.y < -0.99f ? -c.facing : c.shotDir, 4.5f, 0.8f,
                 c.what);
  }
}

TEST(KillCamera, ABlockedPlaceGivesWayToAClearOne) {
  const Vec3 centre(0.0f, 1.0f, 0.0f);
  const Vec3 facing(0, 0, -1), shot(-1, 0, 0);
  const KillFrame open = FrameKill(centre, facing, shot, 4.0f, 0.5f);
  // A tree stands where the open ground's best place would be.
  const KillFrame f = FrameKill(centre, facing, shot, 4.0f, 0.5f,
                                [&](const Vec3& eye) { return glm::length(eye - open.position) > 0.5f; });
  EXPECT_GT(glm::length(f.position - open.position), 0.5f);
  ExpectFramed(f.position, f.rotation, centre, facing, shot, 4.0f, 0.5f, "with the best place blocked");
  // With every place blocked the view still goes somewhere sound rather than nowhere.
  const KillFrame shut = FrameKill(centre, facing, shot, 4.0f, 0.5f, [](const Vec3&) { return false; });
  ExpectFramed(shut.position, shut.rotation, centre, facing, shot, 4.0f, 0.5f, "with every place blocked");
}

class KillCameraPlay : public HuntPlayFixture {
 protected:
  void TearDown() override {
    InputState::Current().Reset();
    HuntPlayFixture::TearDown();
  }
};

// A real heart shot on the last animal, turned first so that the shot meets it at `turn`
// degrees (0: it faces the shooter), then the flight skipped to the impact.
TEST_F(KillCameraPlay, TheFlightEndsFramingTheAnimalHoweverItStands) {
  for (float turn : {0.0f, 90.0f, -90.0f, 180.0f, 35.0f}) {
    SCOPED_TRACE(testing::Message() << "animal turned " << turn << " degrees");
    StartHunt(2, 6);
    const int n = roster().TotalAnimals.size();
    for (int i = 0; i + 1 < n; ++i) roster().TotalAnimals[i].RequireComponent<AnimalDamage>().ApplyDamage(10000);
    SceneObject& last = roster().TotalAnimals[n - 1];
    auto* fpc = engine_->FindNewest<kit::FirstPersonController>();
    const Vec3 shooter = fpc->gameObject().position();
    const Vec3 toShooter = Flat(shooter - last.position());
    last.SetRotation(LookRotation(Quat(glm::angleAxis(glm::radians(turn), Vec3(0, 1, 0))) * toShooter));
    Advance(1.6);  // the rifle is ready again, the animal is still where it was turned
    const Vec3 facing = last.forward();
    Vec3 heart = last.position();
    for (kit::HitZone* z : last.GetComponentsInChildren<kit::HitZone>())
      if (z->zone == "heart") heart = z->gameObject().GetComponent<Collider>()->ShapePosition();
    fpc->LookAt(heart);
    ASSERT_TRUE(rifle().Fire());
    ASSERT_EQ(Animals::AnimalsCount, 0) << "the heart shot took the last animal";
    Frames(3);
    ASSERT_TRUE(engine_->FindNewest<FinalShotSkip>()->Skip());
    SceneObject& bullet = *engine_->FindObject("Finalbullet/BulletCamera/Bullet");
    for (int i = 0; i < 30 && bullet.activeSelf(); ++i) Frames(1);
    ASSERT_FALSE(bullet.activeSelf()) << "the bullet never reached the animal";
    const KillCamera& cam = *engine_->FindNewest<KillCamera>();
    ASSERT_EQ(cam.target(), &last);
    const Vec3 centre = last.RequireComponent<Collider>().ShapePosition();
    const Vec3 shotDir = heart - fpc->gameObject().position();
    Advance(1.0);  // the view holds its place while the animal falls
    const SceneObject& view = *engine_->FindObject("Finalbullet/BulletCamera/View");
    ExpectFramed(view.position(), view.rotation(), centre, facing, shotDir, cam.framedStandoff(), cam.framedHeight(), "in play");
    EXPECT_GT(cam.framedStandoff(), 2.0f) << "the view must stand off the body";
  }
}

}  // namespace
}  // namespace bw::test
