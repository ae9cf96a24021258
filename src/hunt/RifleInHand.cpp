// Handing the chosen rifle to the player. Depends on: SceneObject, Guard, TypeRegistry, kit
// RifleWeapon.
#include "hunt/RifleInHand.h"

#include "platform/engine/Guard.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/RifleWeapon.h"

namespace bw {

void RifleInHand::Register(TypeRegistry& r) { r.Add<RifleInHand>("RifleInHand"); }

void RifleInHand::OnEnable() {
  Guard("RifleInHand.OnEnable", [&] {
    SceneObject* holder = gameObject().parent();
    if (!holder) throw MissingError("a rifle model needs the rifle's object as its parent");
    holder->RequireComponent<kit::RifleWeapon>().SetEnabled(true);
  });
}

}  // namespace bw
