// HuntHud: what the hunt tells the player while hunting, refreshed every frame from the rifle
// in hand, the roster and the scope state: a small reticle while unscoped, a muzzle flash at the
// held rifle's muzzle for a moment after each shot (fading, on the rifle's ModelRenderer), a hit marker naming the body part hit (and "kill"), the rounds left
// with a bar while the rifle reloads, and the animals left. It reads the game's state and
// writes only its own labels and objects, so it changes nothing the screens rely on.
// Put it on an object under the hunt's controls, so it stops with them.
// Depends on: engine (ModelRenderer), UI (Label, FillImage), kit RifleWeapon; hunt Animals,
// GameManager.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;
class Label;
class FillImage;

class HuntHud : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data; every reference is optional.
  ObjectRef reticle;
  ObjectRef hitMarker;
  Ref<Label> hitText;
  Ref<Label> roundsText;
  ObjectRef reloadBar;  // carries the FillImage that fills over the reload
  Ref<Label> animalsText;
  float flashSeconds = 0.07f;
  float markerSeconds = 1.0f;
  // Whether the muzzle flash burns now (written by the HUD, for checks).
  bool flashing = false;

  void OnUpdate() override;

  // "HEART", "HEAD - KILL": the marker's words for a zone and whether the shot killed.
  static std::string MarkerText(const std::string& zone, bool killed);
  // "Animals left: 3"; a count below 0 reads 0.
  static std::string AnimalsLeftText(int32_t count);

 private:
  int32_t seenShots_ = -1;
  double flashUntil_ = -1.0;
  double markerUntil_ = -1.0;
};

}  // namespace bw
