// The hunt's parts on the real GamePlay scene: the timer's arithmetic, the bullet's spin, the
// kill tracking's order and parent animators, and the bullet camera's tag check.
// Depends on: HuntPlayFixture, the hunt components, engine Animator and ClipAnimation, physics.
#include <gtest/gtest.h>

#include "hunt/AnimalDamage.h"
#include "hunt/BulletCamera.h"
#include "hunt/BulletRotator.h"
#include "hunt/HuntPlayFixture.h"
#include "platform/engine/Animator.h"
#include "platform/engine/ClipAnimation.h"
#include "platform/physics/ShapeColliders.h"

namespace bw::test {
namespace {

TEST(TimerFormat, RoundsToTheNearestWholeSecond) {
  const struct { float in; const char* out; } cases[] = {
      {249.6f, "250"}, {24.4f, "24"}, {0.4f, "0"}, {-0.4f, "0"}, {-3.6f, "-4"}, {0.0f, "0"}};
  for (const auto& c : cases) EXPECT_EQ(timecontrol::FormatSeconds(c.in), c.out) << c.in;
}

// Levels 1 to 5 get 250 and 6 to 10 get 200. Any other level, including zero and negative ones,
// falls through to the configured value, here 77.
TEST(TimerAllowance, ComesFromTheLevelOrTheConfiguredValue) {
  const struct { int32_t level; float want; } cases[] = {
      {1, 250}, {3, 250}, {5, 250}, {6, 200}, {8, 200}, {10, 200}, {11, 77}, {15, 77}, {0, 77}, {-2, 77}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(timecontrol::AllowanceFor(c.level, 77.0f), c.want) << c.level;
}

class HuntPartsTest : public HuntPlayFixture {
 protected:
  timecontrol& timer() { return *engine_->FindNewest<timecontrol>(); }
  // Indexes the roster's list, whose entries carry AnimalDamage themselves; the visible model is
  // the separate object behind `Enemy`.
  AnimalDamage& animal(int i) { return roster().TotalAnimals[i].RequireComponent<AnimalDamage>(); }
};

TEST_F(HuntPartsTest, TimerRunsOnlyWhileItsControlsAreShownAndFailsOnceWhenTheBarEmpties) {
  StartHunt(3, 0);
  EXPECT_EQ(timecontrol::StopLevelTime, 1);
  EXPECT_EQ(timer().levelChecked(), 3);
  gm().OnPauseClick();
  const float paused = timer().timeofEach;
  Advance(5);
  EXPECT_FLOAT_EQ(timer().timeofEach, paused) << "pause hides the controls and with them the timer";
  gm().OnResumeClick();
  // Level 3 allows 250, yet the timer must already stand at zero after 230 more seconds: the
  // emptied bar ends the hunt, not the allowance running out.
  Advance(230);
  EXPECT_EQ(timecontrol::StopLevelTime, 0);
  EXPECT_EQ(timer().timeofEach, 0.0f);
  EXPECT_EQ(timer().leveltime->text, "0");
  Advance(3.2);
  EXPECT_TRUE(gm().failpanel->activeInHierarchy());
}

TEST_F(HuntPartsTest, EmptyBarFailsInTheFirstFrameAndANonPositiveAllowanceNeverFails) {
  // Level 15 lies outside the fixed allowances, so the timer's own configured value counts and the
  // zero set further down is not replaced by 250 or 200.
  LoadHunt(15, 0);
  timecontrol& t = *gm().controls->Find("Timer")->GetComponent<timecontrol>();
  t.timeBar->SetFillAmount(0.0f);
  gm().StartHunt();
  Frames(1);
  EXPECT_EQ(timecontrol::StopLevelTime, 0);
  EXPECT_EQ(t.leveltime->text, "0");

  // Loading again builds a new scene, so the timer has to be looked up afresh; `t` belongs to the
  // previous one.
  LoadHunt(15, 0);
  timecontrol& u = *gm().controls->Find("Timer")->GetComponent<timecontrol>();
  u.timeofEach = 0.0f;
  gm().StartHunt();
  Advance(20);
  EXPECT_EQ(timecontrol::StopLevelTime, 1);
  EXPECT_LT(u.timeofEach, -19.0f);
  EXPECT_EQ(u.leveltime->text, "-20");
}

TEST_F(HuntPartsTest, BulletTurnsAThousandDegreesPerScaledSecondAboutItsOwnZ) {
  SceneObject& o = engine_->currentScene().CreateObject("Bullet");
  // The quarter turn about Y separates the bullet's own Z from the world's. A spin about world Z
  // would swing the forward direction and fail the last check.
  o.SetLocalEulerAngles(Vec3(0, 90, 0));
  o.AddComponent(*TypeRegistry::Global().Of<BulletRotator>());
  Frames(1);
  const Quat start = o.rotation();
  engine_->time().SetTimeScale(0.3);
  for (int i = 0; i < 6; ++i) engine_->Frame(0.01);  // 0.018 s scaled: 18 degrees
  EXPECT_NEAR(AngleBetween(start, o.rotation()), 18.0f, 0.05f);
  EXPECT_NEAR(glm::dot(Forward(start), Forward(o.rotation())), 1.0f, 1e-4f) << "the flight axis stays put";
}

TEST_F(HuntPartsTest, KillTrackingCountsPlaysRemovesAndStartsTheFinalShotInOrder) {
  StartHunt(12, 0);
  const int n = roster().TotalAnimals.size();
  // Stops one short, leaving the last animal alive. No frame runs inside the loop, so these deaths
  // share one moment and the removal times below are measured from it.
  for (int i = 0; i < n - 1; ++i) {
    animal(i).ApplyDamage(1e6f);
    EXPECT_EQ(Animals::AnimalsCount, n - 1 - i);
    EXPECT_EQ(animal(i).Enemy->RequireComponent<Animator>().state(), "EnemyDie");
    animal(i).ApplyDamage(1e6f);
    EXPECT_EQ(Animals::AnimalsCount, n - 1 - i) << "a dead animal counts once";
  }
  SceneObject* firstModel = &*animal(0).Enemy;
  // The reference is what gets asked after the removal, since the raw pointer cannot tell whether
  // its object still exists.
  ObjectRef firstRef = firstModel;
  AdvanceScaled(1.9);
  EXPECT_TRUE(firstRef.alive());
  AdvanceScaled(0.2);
  EXPECT_FALSE(firstRef.alive()) << "removed 2.0 s after its death";
  // The index still holds after the removals because only the models went, not the roster's
  // entries.
  AnimalDamage& last = animal(n - 1);
  last.ApplyDamage(1e6f);
  EXPECT_EQ(Animals::AnimalsCount, 0);
  EXPECT_EQ(last.Enemy->RequireComponent<Animator>().state(), "Idle_2");
  EXPECT_DOUBLE_EQ(engine_->time().timeScale(), 0.3);
  // At time scale 0.3 this takes about 10 unscaled seconds, well past the 2.0 scaled seconds after
  // which the other models disappear.
  AdvanceScaled(3.0);
  EXPECT_TRUE(last.Enemy.alive()) << "the last animal is never removed";
}

TEST_F(HuntPartsTest, ParentAnimatorsStopAtEachDeathFromLevelThirteen) {
  StartHunt(13, 0);
  AnimalDamage& a = animal(0);
  Animator& parent = a.gameObject().RequireComponent<Animator>();
  EXPECT_TRUE(parent.enabled());
  a.ApplyDamage(1e6f);
  EXPECT_FALSE(parent.enabled());
  // Level 12 has no parent animators: the kill tracking leaves the model's parent alone.
  StartHunt(12, 0);
  EXPECT_EQ(animal(0).gameObject().GetComponent<Animator>(), nullptr);
  EXPECT_NO_THROW(animal(0).ApplyDamage(1e6f));
}

TEST_F(HuntPartsTest, BulletCameraStopsOnlyAtFlesh) {
  StartHunt(1, 0);
  // The final bullet is switched on by hand, with no killing shot, and the trigger handler is
  // called directly, so the tag check is tested without any flight.
  gm().Finalbullet->SetActive(true);
  BulletCamera& bc = *BulletCamera::instance;
  ClipAnimation& clip = bc.Camera->RequireComponent<ClipAnimation>();
  SceneObject& tree = engine_->currentScene().CreateObject("Tree");
  tree.SetTag("Vegetation");
  auto& treeCol = tree.AddComponent<BoxCollider>();
  bc.OnTriggerEnter(treeCol);
  EXPECT_TRUE(clip.enabled());
  EXPECT_FALSE(bc.BloodSplash->activeInHierarchy());
  SceneObject& deer = roster().TotalAnimals[0];
  // The level's other animals are untouched; this contact alone must play the death and lead to
  // the completion menu about two scaled seconds later.
  bc.OnTriggerEnter(*deer.GetComponent<Collider>());
  EXPECT_FALSE(clip.enabled());
  EXPECT_EQ(deer.child(0).RequireComponent<Animator>().state(), "EnemyDie");
  EXPECT_TRUE(bc.BloodSplash->activeInHierarchy());
  EXPECT_FALSE(bc.Bullet->activeInHierarchy());
  AdvanceScaled(2.1);
  EXPECT_TRUE(gm().levelCompleteMenu->activeInHierarchy());
}

}  // namespace
}  // namespace bw::test
