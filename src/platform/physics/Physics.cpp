// Ray casts through the current engine's physics world. Depends on: PhysicsSystem, Collider.
#include "platform/physics/Physics.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace bw {

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& dir, float maxDist,
                                           const RaycastOptions& options) {
  PhysicsSystem* sys = PhysicsSystem::Current();
  // Written as a negation so a NaN maxDist also counts as a miss; the world's RayCast throws on
  // NaN or a zero direction.
  if (!sys || glm::length(dir) < 1e-9f || !(maxDist > 0.0f)) return std::nullopt;
  sys->SyncTransforms();
  physics::QueryFilter filter;
  filter.ignore_triggers = !options.includeTriggers;
  // The world throws for an ignore id it does not hold, so a collider outside it is left out of
  // the filter.
  if (options.ignore && options.ignore->inWorld()) filter.ignore = options.ignore->id();
  auto hit = sys->world().RayCast(origin, dir, maxDist, filter);
  if (!hit) return std::nullopt;
  RaycastHit out;
  out.collider = sys->ColliderOf(hit->id);
  out.point = hit->point;
  out.normal = hit->normal;
  // The world normalises dir, so with dir (0, 0, 2) and maxDist 10 a hit halfway gives 5.
  out.distance = hit->distance;
  return out;
}

}  // namespace bw
