// The final shot's flight as the player sees it: the view stops at a standoff from the last
// animal instead of inside it, and a tap, click or Space skips the slow flight to the impact,
// after which the completion keeps its usual timing.
// Depends on: HuntPlayFixture, FinalShotSkip, BulletCamera, the kit's hit zones, engine input.
#include <gtest/gtest.h>

#include "hunt/AnimalDamage.h"
#include "hunt/BulletCamera.h"
#include "hunt/FinalShotSkip.h"
#include "hunt/HuntPlayFixture.h"
#include "platform/engine/Input.h"
#include "platform/engine/Rendering.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/HitZone.h"
#include "platform/physics/Collider.h"

namespace bw::test {
namespace {

class FinalShotSkipTest : public HuntPlayFixture {
 protected:
  void TearDown() override {
    InputState::Current().Reset();
    HuntPlayFixture::TearDown();
  }
  // Kills every animal but the last through the kit's damage routine, then takes the last with
  // a real heart shot, so the final bullet starts from the shot as in play.
  SceneObject& FinalShotAtTheLastAnimal() {
    StartHunt(2, 6);
    const int n = roster().TotalAnimals.size();
    for (int i = 0; i + 1 < n; ++i) roster().TotalAnimals[i].RequireComponent<AnimalDamage>().ApplyDamage(10000);
    SceneObject& last = roster().TotalAnimals[n - 1];
    Vec3 heart = last.position();
    for (kit::HitZone* z : last.GetComponentsInChildren<kit::HitZone>())
      if (z->zone == "heart") heart = z->gameObject().GetComponent<Collider>()->ShapePosition();
    Advance(1.6);  // the rifle is ready again
    engine_->FindNewest<kit::FirstPersonController>()->LookAt(heart);
    EXPECT_TRUE(rifle().Fire());
    EXPECT_EQ(Animals::AnimalsCount, 0) << "the heart shot took the last animal";
    Frames(1);
    return last;
  }
  SceneObject& View() { return *engine_->FindObject("Finalbullet/BulletCamera/View"); }
  bool Impacted() { return !engine_->FindObject("Finalbullet/BulletCamera/Bullet")->activeSelf(); }
};

TEST_F(FinalShotSkipTest, TheFlightStopsAtAStandoffFromTheAnimal) {
  SceneObject& last = FinalShotAtTheLastAnimal();
  ASSERT_TRUE(gm().Finalbullet->activeSelf());
  int frames = 0;
  while (!Impacted() && frames++ < 60 * 40) Frames(1);
  ASSERT_TRUE(Impacted()) << "the bullet never reached the animal";
  const float standoff = glm::length(View().position() - last.position());
  EXPECT_GT(standoff, 2.5f) << "the view stopped inside or against the animal";
  EXPECT_LT(standoff, 6.0f) << "and near enough to see it";
}

TEST_F(FinalShotSkipTest, SpaceSkipsToTheImpactAndTheCompletionKeepsItsTiming) {
  FinalShotAtTheLastAnimal();
  Frames(2);  // the shot's own click is not a skip
  EXPECT_FALSE(Impacted());
  InputState::Current().pressed.insert("Space");
  Frames(1);
  InputState::Current().pressed.clear();
  EXPECT_TRUE(engine_->FindNewest<FinalShotSkip>()->skipped());
  int frames = 0;
  while (!Impacted() && frames++ < 30) Frames(1);
  ASSERT_TRUE(Impacted()) << "the skip did not bring the bullet to the animal";
  EXPECT_LT(frames, 30);
  // The level-complete screen still comes 2 s of scaled time after the impact.
  EXPECT_FALSE(gm().levelCompleteMenu->activeSelf());
  Advance(1.5 / engine_->time().timeScale() * 1.0);
  EXPECT_FALSE(gm().levelCompleteMenu->activeSelf());
  Advance(3.0 / engine_->time().timeScale());
  EXPECT_TRUE(gm().levelCompleteMenu->activeSelf());
}

}  // namespace
}  // namespace bw::test
