// Registration of the kit's component types. Depends on: TypeRegistry, the kit components.
#include "platform/kit/KitTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/kit/AnimalAI.h"
#include "platform/kit/CreatureDamage.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/PlayerControls.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/kit/Scatter.h"
#include "platform/kit/TouchControls.h"
#include "platform/kit/WeaponSway.h"

namespace bw {

// Passes one registry to the Register of each kit component listed here, where the type adds its
// own name and fields, as HitZone does with zone and multiplier; a new component needs its own
// call in this list.
void RegisterKitTypes(TypeRegistry& r) {
  // WeaponSway is found from bw directly, so unlike the rest it takes no kit:: prefix.
  WeaponSway::Register(r);
  kit::FirstPersonController::Register(r);
  kit::RifleWeapon::Register(r);
  kit::CreatureDamage::Register(r);
  kit::HitZone::Register(r);
  kit::AnimalAI::Register(r);
  kit::Scatter::Register(r);
  kit::PlayerControls::Register(r);
  kit::TouchControls::Register(r);
}

}  // namespace bw
