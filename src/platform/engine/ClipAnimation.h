// ClipAnimation: plays a recorded move of its object's local pose, from a start pose to an end
// pose over a duration in scaled time. It starts from the beginning each time it becomes
// enabled and active, and holds wherever it is when disabled.
// Depends on: Component, Math.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

class ClipAnimation : public Component {
 public:
  static void Register(TypeRegistry& r);

  void OnEnable() override;
  void OnUpdate() override;
  double clipTime() const { return time_; }
  // Jumps to `seconds` into the clip and takes that pose now.
  void Seek(double seconds);

  // Scene data. Positions are local; rotations are local Euler angles in degrees.
  Vec3 fromPosition{0.0f};
  Vec3 toPosition{0.0f};
  Vec3 fromRotation{0.0f};
  Vec3 toRotation{0.0f};
  float duration = 1.0f;
  bool loop = false;

 private:
  void Apply();
  double time_ = 0;
};

// CopyPose: when its object becomes active, takes the world position and rotation of `source`.
// Scene data uses it to start a recorded move from wherever something else stands now.
class CopyPose : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnEnable() override;

  ObjectRef source;
};

}  // namespace bw
