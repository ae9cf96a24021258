// Recorded moves: the local pose runs from the start pose to the end pose over the duration in
// scaled time, holds at the end or loops, restarts each time it is shown or enabled, holds
// while disabled; CopyPose takes another object's world pose on activation.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/ClipAnimation.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"
#include "platform/engine/EngineTypes.h"

namespace bw {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class ClipAnimationTest : public test::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    RegisterEngineTypes(TypeRegistry::Global());
  }
  // Loads one object "Door" with a clip from (0,0,0) to (10,0,0) and yaw 0 to 90 over 2 s.
  ClipAnimation& Load(bool loop = false, bool active = true) {
    Assets().Scene("Clip", std::string(R"({"objects":[{"name":"Holder"},{"name":"Door","active":)") +
                               (active ? "true" : "false") +
                               R"(,"components":[{"type":"ClipAnimation","fields":{
        "fromPosition":[0,0,0],"toPosition":[10,0,0],"fromRotation":[0,0,0],"toRotation":[0,90,0],
        "duration":2,"loop":)" + (loop ? "true" : "false") + "}}]}]}");
    engine_->LoadSceneNow("Clip");
    return engine_->FindObject("Door")->RequireComponent<ClipAnimation>();
  }
  SceneObject& Door() { return *engine_->FindObject("Door"); }
};

TEST_F(ClipAnimationTest, MovesFromStartToEndAndHolds) {
  ClipAnimation& c = Load();
  ExpectNear(Door().localPosition(), {0, 0, 0});
  Advance(1.0);
  ExpectNear(Door().localPosition(), {5, 0, 0});
  EXPECT_NEAR(Door().localEulerAngles().y, 45.0f, 0.05f);
  Advance(2.0);
  ExpectNear(Door().localPosition(), {10, 0, 0});
  EXPECT_NEAR(Door().localEulerAngles().y, 90.0f, 0.05f);
  EXPECT_NEAR(c.clipTime(), 3.0, 1e-6);
}

TEST_F(ClipAnimationTest, RunsInScaledTime) {
  Load();
  engine_->time().SetTimeScale(0.5);
  Advance(2.0);
  ExpectNear(Door().localPosition(), {5, 0, 0});
  engine_->time().SetTimeScale(0);
  Advance(5.0);
  ExpectNear(Door().localPosition(), {5, 0, 0});
}

TEST_F(ClipAnimationTest, LoopsWhenAskedTo) {
  Load(true);
  Advance(2.5);
  ExpectNear(Door().localPosition(), {2.5f, 0, 0});
}

TEST_F(ClipAnimationTest, RestartsWhenShownOrEnabledAndHoldsWhileDisabled) {
  ClipAnimation& c = Load(false, false);
  Door().SetActive(true);
  Advance(1.0);
  ExpectNear(Door().localPosition(), {5, 0, 0});
  c.SetEnabled(false);
  Advance(0.5);
  ExpectNear(Door().localPosition(), {5, 0, 0});
  c.SetEnabled(true);
  ExpectNear(Door().localPosition(), {0, 0, 0});
  Advance(0.5);
  Door().SetActive(false);
  Door().SetActive(true);
  ExpectNear(Door().localPosition(), {0, 0, 0});
}

TEST_F(ClipAnimationTest, MovingTheObjectToAnotherParentDoesNotRestartIt) {
  Load();
  SceneObject& door = Door();
  Advance(1.0);
  door.SetParent(engine_->FindObject("Holder"));
  ExpectNear(door.localPosition(), {5, 0, 0});
  Advance(0.5);
  ExpectNear(door.localPosition(), {7.5f, 0, 0});
}

TEST_F(ClipAnimationTest, CopyPoseTakesTheSourcesWorldPoseWhenShown) {
  Assets().Scene("Copy", R"({"objects":[
    {"name":"Rig","position":[5,0,0],"rotation":[0,90,0],"children":[{"name":"Hand","position":[0,0,-2]}]},
    {"name":"Gun","active":false,"components":[{"type":"CopyPose","fields":{"source":"Rig/Hand"}}]},
    {"name":"Loose","components":[{"type":"CopyPose"}],"position":[1,2,3]}]})");
  engine_->LoadSceneNow("Copy");
  SceneObject& hand = *engine_->FindObject("Rig/Hand");
  SceneObject& gun = *engine_->FindObject("Gun");
  ExpectNear(gun.position(), {0, 0, 0});
  gun.SetActive(true);
  ExpectNear(gun.position(), hand.position());
  ExpectNear(gun.position(), {3, 0, 0});
  EXPECT_NEAR(AngleBetween(gun.rotation(), hand.rotation()), 0.0f, 0.05f);
  ExpectNear(engine_->FindObject("Loose")->position(), {1, 2, 3});  // no source: it stays put
}

}  // namespace
}  // namespace bw
