// Physics: the queries game code asks of the current engine's physics world.
// Depends on: Collider, PhysicsSystem.
#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace bw {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;  // not owned; valid until the end of the frame
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
};

struct RaycastOptions {
  bool includeTriggers = false;
  const Collider* ignore = nullptr;  // e.g. the body a shot already passed into
};

class Physics {
 public:
  // The first collider along the ray within maxDist, triggers skipped unless asked for.
  // Kinematic colliders are brought to their objects first, so a ray cast right after something
  // moved sees it where it now is. No hit when there is no physics or `dir` is zero.
  static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& dir, float maxDist,
                                           const RaycastOptions& options = {});
};

}  // namespace bw
