// The game's rifle and its scope report. Depends on: TypeRegistry, GameManager.
#include "hunt/HuntRifle.h"

#include "hunt/GameManager.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void HuntRifle::Register(TypeRegistry& r) {
  // The kit's fields and operations come with the base type, so scene files set them as usual.
  if (!r.Find("RifleWeapon")) kit::RifleWeapon::Register(r);
  r.Add<HuntRifle>("HuntRifle");
  r.SetBase("HuntRifle", "RifleWeapon");
}

void HuntRifle::OnZoomToggled(bool zoomedIn) {
  // These are the game's steps inside the kit's player update: no guard of their own, and
  // ZoomState is itself guarded.
  GameManager::ZoomPress = zoomedIn;
  GameManager::instance->ZoomState();
}

void HuntRifle::OnZoomDropped() {
  GameManager::ZoomPress = false;
  GameManager::instance->ZoomState();
}

}  // namespace bw
