// Shot casting and the kit's hit routine. Depends on: Physics, Collider, CreatureDamage,
// HitZone, Log.
#include "platform/kit/Shot.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/CreatureDamage.h"
#include "platform/kit/HitZone.h"
#include "platform/physics/Collider.h"

namespace bw::kit {

namespace {
// How far past the body's surface a zone may lie and still count as inside it: deeper than any
// animal is thick, shallower than the gap to the next animal.
constexpr float kBodyDepth = 1.6f;
}  // namespace

CreatureDamage* CreatureOf(const Collider& collider) {
  if (collider.gameObject().GetComponent<HitZone>()) return nullptr;
  for (SceneObject* o = &collider.gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<CreatureDamage>()) return c;
  return nullptr;
}

std::optional<RaycastHit> CastShot(const Vec3& origin, const Vec3& dir, float range) {
  auto hit = Physics::Raycast(origin, dir, range);
  if (!hit || !hit->collider) return hit;
  CreatureDamage* body = CreatureOf(*hit->collider);
  if (!body) return hit;
  RaycastOptions past;
  past.ignore = hit->collider;
  auto inner = Physics::Raycast(origin, dir, range, past);
  if (inner && inner->collider && inner->distance - hit->distance <= kBodyDepth)
    if (auto* zone = inner->collider->gameObject().GetComponent<HitZone>(); zone && zone->creature() == body) return inner;
  return hit;
}

ShotOutcome ApplyShotHit(const RaycastHit& hit, float damage) {
  if (!hit.collider) return ShotOutcome::Scenery;
  if (auto* zone = hit.collider->gameObject().GetComponent<HitZone>()) {
    CreatureDamage* c = zone->creature();
    if (!c) return ShotOutcome::Scenery;
    if (!c->alive()) return ShotOutcome::DeadZone;
    DebugWrite("bulletShot");
    c->AddWound(hit.point, hit.normal);
    zone->ApplyDamage(damage);
    return ShotOutcome::Zone;
  }
  if (CreatureDamage* c = CreatureOf(*hit.collider)) {
    DebugWrite("bulletShot");
    if (c->alive()) c->AddWound(hit.point, hit.normal);
    c->ApplyDamage(damage);
    return ShotOutcome::Direct;
  }
  return ShotOutcome::Scenery;
}

}  // namespace bw::kit
