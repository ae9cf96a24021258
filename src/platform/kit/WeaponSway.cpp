// WeaponSway: the drift of a weapon holder around its resting pose. Depends on: engine
// (Component, SceneObject, Time, TypeRegistry), Math.
#include "platform/kit/WeaponSway.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

void WeaponSway::Register(TypeRegistry& r) {
  r.Add<WeaponSway>("WeaponSway")
      .Field("amount", &WeaponSway::amount)
      .Field("speed", &WeaponSway::speed)
      .Field("fullPace", &WeaponSway::fullPace);
}

Vec3 WeaponSway::CarrierPosition() const {
  const SceneObject* parent = gameObject().parent();
  return parent ? parent->position() : gameObject().position();
}

void WeaponSway::RestorePose() {
  gameObject().SetLocalPosition(restPosition_);
  gameObject().SetLocalRotation(restRotation_);
}

void WeaponSway::OnCreate() {
  restPosition_ = gameObject().localPosition();
  restRotation_ = gameObject().localRotation();
  lastCarrier_ = CarrierPosition();
}

void WeaponSway::OnEnable() {
  // A carrier that moved while the sway was off must not read as one huge step.
  lastCarrier_ = CarrierPosition();
  pace_ = 0;
}

void WeaponSway::OnDisable() {
  RestorePose();
  pace_ = 0;
}

void WeaponSway::Kick(float strength) { kick_ = std::min(kick_ + std::max(strength, 0.0f), 2.5f); }

void WeaponSway::OnUpdate() {
  const double dt = GameTime().deltaTime();
  if (dt <= 0) return;  // frozen time holds the weapon where it is
  const Vec3 carrier = CarrierPosition();
  const float moved = glm::length(carrier - lastCarrier_);
  lastCarrier_ = carrier;
  const float pace = fullPace > 0 ? moved / static_cast<float>(dt) / fullPace : 0.0f;
  pace_ = std::clamp(std::isfinite(pace) ? pace : 0.0f, 0.0f, 1.0f);

  phase_ += dt * static_cast<double>(speed) * (1.0 + pace_);
  phase_ = std::fmod(phase_, 1024.0);  // keeps precision over long hunts
  const double a = kTwoPi * phase_;
  const float reach = amount * (1.0f + 2.0f * pace_);
  // A figure-of-eight: side to side once per cycle, up and down twice.
  const Vec3 offset(reach * static_cast<float>(std::sin(a)), reach * 0.5f * static_cast<float>(std::sin(2 * a)), 0);
  const float tilt = reach * 40.0f;
  const Vec3 euler(tilt * 0.5f * static_cast<float>(std::sin(2 * a)), tilt * static_cast<float>(std::cos(a)),
                   tilt * 0.5f * static_cast<float>(std::sin(a)));
  // Recoil: back along the holder's own axis (forward is -Z) and a tip of the muzzle upwards.
  kick_ *= static_cast<float>(std::exp(-dt * 14.0));
  if (kick_ < 1e-3f) kick_ = 0;
  const Vec3 recoil(0, 0.01f * kick_, 0.07f * kick_);
  const Vec3 tip(6.0f * kick_, 0, 0);
  gameObject().SetLocalPosition(restPosition_ + offset + recoil);
  gameObject().SetLocalRotation(restRotation_ * QuatFromEuler(euler + tip));
}

}  // namespace bw
