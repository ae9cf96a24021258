// Fixture of the tests that play the hunt: the hunt fixture with the engine's physics
// installed, so colliders, triggers, shots and the final bullet's flight all run, and the kit's
// input cleared between tests. Also small helpers to start the hunt and run scaled time.
// Depends on: HuntFixture, physics, kit input and rifle, the hunt's roster.
#pragma once

#include "hunt/Animals.h"
#include "hunt/HuntFixture.h"
#include "hunt/timecontrol.h"
#include "platform/kit/PlayerInput.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/physics/PhysicsSystem.h"

namespace bw::test {

class HuntPlayFixture : public HuntFixture {
 protected:
  void SetUp() override {
    HuntFixture::SetUp();
    InstallPhysics(*engine_);
    kit::PlayerInput::Current().Reset();
  }
  void TearDown() override {
    kit::PlayerInput::Current().Reset();
    HuntFixture::TearDown();
  }

  // Loads the level with the rifle, presses start and runs the hunt's first frame.
  void StartHunt(int32_t level, int32_t rifle) {
    LoadHunt(level, rifle);
    gm().StartHunt();
    Frames(1);
  }
  Animals& roster() { return *Animals::instance; }
  kit::RifleWeapon& rifle() {
    kit::RifleWeapon* w = kit::RifleWeapon::Current();
    if (!w) throw MissingError("no rifle in hand");
    return *w;
  }
};

}  // namespace bw::test
