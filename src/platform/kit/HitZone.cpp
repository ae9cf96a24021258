// Hit zones forwarding damage to their creature. Depends on: CreatureDamage, SceneObject.
#include "platform/kit/HitZone.h"

#include "platform/engine/Errors.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/CreatureDamage.h"

namespace bw::kit {

// Scales damage that lands on a body part and passes it to the creature above it; the owner is
// looked up again on each call, so no pointer is kept that could go stale.
void HitZone::Register(TypeRegistry& r) {
  r.Add<HitZone>("HitZone").Field("zone", &HitZone::zone).Field("multiplier", &HitZone::multiplier);
}

CreatureDamage* HitZone::creature() const {
  for (SceneObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<CreatureDamage>()) return c;
  // RifleWeapon::Fire accepts this null and leaves its last zone empty; ApplyDamage throws
  // instead.
  return nullptr;
}

void HitZone::ApplyDamage(float amount) {
  CreatureDamage* c = creature();
  if (!c) throw MissingError("hit zone '" + zone + "' on '" + gameObject().path() + "' belongs to no creature");
  // With multiplier 4, an amount of 30 arrives as 120.
  c->ApplyDamage(amount * multiplier);
}

}  // namespace bw::kit
