// Registration of the hunt's component types. Depends on: TypeRegistry, the hunt components.
#include "hunt/HuntTypes.h"

#include "hunt/AnimalDamage.h"
#include "hunt/Animals.h"
#include "hunt/BulletCamera.h"
#include "hunt/BulletRotator.h"
#include "hunt/GameManager.h"
#include "hunt/HuntBriefing.h"
#include "hunt/FinalShotSkip.h"
#include "hunt/HuntHud.h"
#include "hunt/HuntOptions.h"
#include "hunt/HuntRifle.h"
#include "hunt/KillCamera.h"
#include "hunt/HunterTarget.h"
#include "hunt/LevelManager.h"
#include "hunt/PlayerCollision.h"
#include "hunt/RifleInHand.h"
#include "hunt/StandOnGround.h"
#include "hunt/timecontrol.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

// Passes one registry to the Register function of each hunt component, which adds its type under a
// name together with its fields and operations; a new hunt component needs its own line here to be
// registered with the rest.
void RegisterHuntTypes(TypeRegistry& r) {
  GameManager::Register(r);
  LevelManager::Register(r);
  PlayerCollision::Register(r);
  // This call also adds the kit's RifleWeapon when the registry lacks it, because the base link is
  // made by type name.
  HuntRifle::Register(r);
  RifleInHand::Register(r);
  StandOnGround::Register(r);
  AnimalDamage::Register(r);
  Animals::Register(r);
  BulletCamera::Register(r);
  BulletRotator::Register(r);
  HunterTarget::Register(r);
  timecontrol::Register(r);
  HuntHud::Register(r);
  HuntBriefing::Register(r);
  FinalShotSkip::Register(r);
  KillCamera::Register(r);
  HuntOptions::Register(r);
}

}  // namespace bw
