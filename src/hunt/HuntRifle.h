// HuntRifle: the game's rifle, the kit's RifleWeapon with the scope report hooked in. Each time
// a press of the zoom control toggles the kit's zoom, it writes the new state into
// GameManager::ZoomPress and asks the hunt controller to apply it (ZoomState). The kit's own zoom
// drop (on reload) is applied the same way, so the scope overlay never outlives the magnification.
// Depends on: kit RifleWeapon; hunt GameManager.
#pragma once

#include "platform/kit/RifleWeapon.h"

namespace bw {

class TypeRegistry;

class HuntRifle : public kit::RifleWeapon {
 public:
  static void Register(TypeRegistry& r);

 protected:
  void OnZoomToggled(bool zoomedIn) override;
  void OnZoomDropped() override;
};

}  // namespace bw
