// The final bullet on a slow device: at 10 frames a second its trigger moves 1.2 m a frame (2 m
// once time runs at 0.5), more than a fox is wide broadside, yet the bullet still meets the fox
// and the level completes, because the trigger sweeps its path. Without the sweep the same
// flight steps over the fox and the level never completes.
// Depends on: HuntPlayFixture, BulletCamera, the kit's creatures, physics colliders.
#include <gtest/gtest.h>

#include "hunt/AnimalDamage.h"
#include "hunt/BulletCamera.h"
#include "hunt/HuntPlayFixture.h"
#include "platform/kit/AnimalAI.h"
#include "platform/physics/ShapeColliders.h"

namespace bw::test {
namespace {

class BulletCameraTest : public HuntPlayFixture {
 protected:
  // Level 4, every animal but the fox dead, the fox standing still broadside to a shot from
  // `distance` metres (its body centre to the bullet's start), then the last kill. Returns
  // whether the bullet met the fox within a minute of 10 fps frames.
  bool FinalShotAtTenFps(float distance, bool sweep) {
    StartHunt(4, 0);
    SceneObject* fox = nullptr;
    for (int i = 0; i < roster().TotalAnimals.size(); ++i)
      if (roster().TotalAnimals[i].name() == "Fox02") fox = &roster().TotalAnimals[i];
    if (!fox) throw MissingError("no fox in level 4");
    for (int i = 0; i < roster().TotalAnimals.size(); ++i)
      if (&roster().TotalAnimals[i] != fox) roster().TotalAnimals[i].RequireComponent<AnimalDamage>().ApplyDamage(1e6f);
    fox->RequireComponent<kit::AnimalAI>().SetEnabled(false);
    fox->SetRotation(QuatFromEuler(Vec3(0, 90, 0)));  // its side faces +Z
    Frames(1);
    const Vec3 body = fox->RequireComponent<BoxCollider>().ShapePosition();
    SceneObject& marker = *engine_->FindObject("ShotMarker");
    marker.SetPosition(body + Vec3(0, 0, distance));
    marker.SetRotation(Quat(1, 0, 0, 0));  // the flight runs along -Z, through the fox's side

    SphereCollider& trigger = gm().Finalbullet->Find("BulletCamera")->RequireComponent<SphereCollider>();
    trigger.sweep = sweep;
    trigger.Rebuild();
    fox->RequireComponent<AnimalDamage>().ApplyDamage(1e6f);
    EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 0.3);
    SceneObject& bullet = *gm().Finalbullet->Find("BulletCamera/Bullet");
    for (int frame = 0; frame < 600 && bullet.activeInHierarchy(); ++frame) engine_->Frame(0.1);
    return !bullet.activeInHierarchy();
  }
};

TEST_F(BulletCameraTest, AtTenFramesASecondTheSweptBulletStillMeetsASmallAnimalBroadside) {
  // 21 m: the 1.2 m steps land 0.6 m either side of the fox's centre, outside its 0.85 m reach.
  ASSERT_TRUE(FinalShotAtTenFps(21.0f, true));
  // The complete screen follows 2 s of scaled time later (about 7 s real at 0.3).
  for (int frame = 0; frame < 200 && !gm().levelCompleteMenu->activeInHierarchy(); ++frame) engine_->Frame(0.1);
  EXPECT_TRUE(gm().levelCompleteMenu->activeInHierarchy());
}

TEST_F(BulletCameraTest, WithoutTheSweepTheSameFlightStepsOverTheFox) {
  EXPECT_FALSE(FinalShotAtTenFps(21.0f, false));
  EXPECT_FALSE(gm().levelCompleteMenu->activeInHierarchy());
}

TEST_F(BulletCameraTest, FarShotsMeetTheFoxWhereverTheStepsFall) {
  // After 2.5 s of scaled time the bullet flies at 0.5: 2 m a frame.
  for (float distance : {5.3f, 37.7f, 120.9f}) {
    SCOPED_TRACE(distance);
    EXPECT_TRUE(FinalShotAtTenFps(distance, true));
  }
}

}  // namespace
}  // namespace bw::test
