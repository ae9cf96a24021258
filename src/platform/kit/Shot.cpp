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
  // Zones may overlap (a heart inside the body's box): of the creature's zones the ray passes
  // through inside the body, the most telling one (the highest multiplier) takes the shot.
  std::optional<RaycastHit> best;
  float bestMultiplier = 0.0f;
  Vec3 from = origin;
  float travelled = 0.0f;
  for (int step = 0; step < 6; ++step) {
    auto inner = Physics::Raycast(from, dir, range - travelled, past);
    if (!inner || !inner->collider) break;
    const float depth = travelled + inner->distance - hit->distance;
    if (depth > kBodyDepth) break;
    auto* zone = inner->collider->gameObject().GetComponent<HitZone>();
    if (!zone || zone->creature() != body) break;
    if (!best || zone->multiplier > bestMultiplier) {
      best = inner;
      best->distance += travelled;
      bestMultiplier = zone->multiplier;
    }
    // On past this zone: a ray that starts inside a shape does not see that shape again.
    constexpr float kStep = 1e-3f;
    travelled += inner->distance + kStep;
    from = inner->point + dir * kStep;
  }
  return best ? best : hit;
}

ShotOutcome ApplyShotHit(const RaycastHit& hit, float damage) {
  if (!hit.collider) return ShotOutcome::Scenery;
  if (auto* zone = hit.collider->gameObject().GetComponent<HitZone>()) {
    CreatureDamage* c = zone->creature();
    if (!c) return ShotOutcome::Scenery;
    if (!c->alive()) return ShotOutcome::DeadZone;
    DebugWrite("bulletShot");
    zone->ApplyDamage(damage);
    return ShotOutcome::Zone;
  }
  if (CreatureDamage* c = CreatureOf(*hit.collider)) {
    DebugWrite("bulletShot");
    c->ApplyDamage(damage);
    return ShotOutcome::Direct;
  }
  return ShotOutcome::Scenery;
}

}  // namespace bw::kit
