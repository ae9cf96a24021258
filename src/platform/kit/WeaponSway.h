// WeaponSway: makes a weapon holder drift gently around its resting pose, a slow breathing
// motion at rest that grows into a walking bob while the carrier moves. The movement is sensed
// from the world position of the object's parent (the walking player or its camera), so the
// component needs nothing from the controller that moves it. Disabling the component puts the
// holder straight back to its resting pose.
// Depends on: engine Component, SceneObject, Math, Time.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {

class TypeRegistry;

class WeaponSway : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Largest drift of the position at rest, in metres; the rotation drifts by amount * 40
  // degrees. Walking at full pace triples both.
  float amount = 0.01f;
  // Cycles per second of the drift at rest; walking at full pace doubles it.
  float speed = 1.0f;
  // Carrier speed, in metres per second, taken as full pace.
  float fullPace = 4.0f;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  // The pose the holder returns to; captured on creation.
  Vec3 restPosition() const { return restPosition_; }
  Quat restRotation() const { return restRotation_; }
  // How much of full pace the carrier moved at in the last frame, 0..1.
  float pace() const { return pace_; }
  // A shot's recoil: the holder jumps back and tips up by `strength` (1 for a light rifle) and
  // settles back to its drift within about a quarter of a second.
  void Kick(float strength);
  float kick() const { return kick_; }

 private:
  Vec3 CarrierPosition() const;
  void RestorePose();

  Vec3 restPosition_{0.0f};
  Quat restRotation_{1, 0, 0, 0};
  Vec3 lastCarrier_{0.0f};
  double phase_ = 0;  // in cycles
  float pace_ = 0;
  float kick_ = 0;
};

}  // namespace bw
