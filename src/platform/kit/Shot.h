// Shot: where a bullet goes and what it does there. CastShot follows the ray through the
// physics world; when it enters a creature's own body collider it looks on inside the body, so
// a heart or lungs zone within the torso is found; where zones overlap, the one with the highest
// multiplier along the ray is hit. ApplyShotHit is the kit's hit routine: a hit
// on a hit zone of a living creature and any direct hit on a creature's own collider write the
// debug-log line "bulletShot" and reach the damage routine (through the zone, or directly).
// Depends on: physics (Physics, Collider); CreatureDamage, HitZone.
#pragma once

#include <optional>

#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"

namespace bw::kit {

class CreatureDamage;
class HitZone;

enum class ShotOutcome { Miss, Scenery, Zone, DeadZone, Direct };

std::optional<RaycastHit> CastShot(const Vec3& origin, const Vec3& dir, float range);

// The creature a collider belongs to as its own body (its object or a parent, not through a
// hit zone), or nullptr.
CreatureDamage* CreatureOf(const Collider& collider);

// Faults of the damage routine (the game's hook) travel to the caller.
ShotOutcome ApplyShotHit(const RaycastHit& hit, float damage);

}  // namespace bw::kit
