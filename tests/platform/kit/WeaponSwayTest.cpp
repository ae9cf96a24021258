// The weapon sway: it drifts around the resting pose, drifts further while its carrier walks,
// stands still in frozen time, and returns exactly to rest when disabled.
// Depends on: the engine fixture, the kit's WeaponSway.
#include <algorithm>

#include "platform/engine/TypeRegistry.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/WeaponSway.h"
#include "support/EngineFixture.h"

namespace bw::test {
namespace {

class WeaponSwayTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterKitTypes(TypeRegistry::Global());
    Scene& s = engine_->NewScene("Sway");
    carrier_ = &s.CreateObject("Player");
    holder_ = &carrier_->CreateChild("Weapons");
    holder_->SetLocalPosition(kRest);
    sway_ = &holder_->AddComponent<WeaponSway>();
    sway_->amount = 0.02f;
    sway_->speed = 1.0f;
    Frames(1);
  }

  // Largest distance from rest over `frames` frames, moving the carrier by `step` each frame.
  float MaxDrift(int frames, Vec3 step) {
    float most = 0;
    for (int i = 0; i < frames; ++i) {
      carrier_->SetPosition(carrier_->position() + step);
      Frames(1);
      most = std::max(most, glm::length(holder_->localPosition() - kRest));
    }
    return most;
  }

  const Vec3 kRest{0.2f, -0.2f, -0.5f};
  SceneObject* carrier_ = nullptr;
  SceneObject* holder_ = nullptr;
  WeaponSway* sway_ = nullptr;
};

TEST_F(WeaponSwayTest, DriftsAroundRestAndFurtherWhileWalking) {
  const float resting = MaxDrift(120, Vec3(0.0f));
  EXPECT_GT(resting, 0.005f);
  EXPECT_LT(resting, 0.02f * 1.2f);
  EXPECT_FLOAT_EQ(sway_->pace(), 0.0f);
  const float walking = MaxDrift(120, Vec3(0, 0, -4.0f / 60));  // full pace
  EXPECT_NEAR(sway_->pace(), 1.0f, 1e-3f);
  EXPECT_GT(walking, resting * 2.0f);
  EXPECT_LT(walking, 0.02f * 3.0f * 1.2f);
  EXPECT_GT(AngleBetween(holder_->localRotation(), sway_->restRotation()), 0.0f);
}

TEST_F(WeaponSwayTest, FrozenTimeHoldsThePose) {
  Frames(10);
  const Vec3 held = holder_->localPosition();
  engine_->time().SetTimeScale(0);
  carrier_->SetPosition(Vec3(50, 0, 0));
  Frames(30);
  EXPECT_EQ(holder_->localPosition(), held);
}

TEST_F(WeaponSwayTest, DisablingReturnsToRestAndATeleportIsNoStep) {
  Frames(17);
  sway_->SetEnabled(false);
  EXPECT_EQ(holder_->localPosition(), kRest);
  EXPECT_LT(AngleBetween(holder_->localRotation(), sway_->restRotation()), 1e-4f);
  carrier_->SetPosition(Vec3(500, 0, 0));  // moved while off, e.g. put on a start point
  sway_->SetEnabled(true);
  Frames(1);
  EXPECT_FLOAT_EQ(sway_->pace(), 0.0f);
}

}  // namespace
}  // namespace bw::test
