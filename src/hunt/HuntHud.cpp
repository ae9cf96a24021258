// The hunt's heads-up display. Depends on: Engine (time), Guard, TypeRegistry, Label,
// FillImage, kit RifleWeapon, Animals, GameManager.
#include "hunt/HuntHud.h"

#include <algorithm>
#include <cctype>

#include "hunt/Animals.h"
#include "hunt/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/ui/Graphic.h"

namespace bw {

// Polls the rifle, the animal count and the scope flag once per frame and turns them into what the
// HUD shows. OnUpdate spots a shot when the rifle's count differs from the remembered one, sets
// end times for the flash and the hit marker, then compares those times with the clock. With no
// rifle in hand it stops after the reticle, the animal count and hiding the reload bar.
void HuntHud::Register(TypeRegistry& r) {
  r.Add<HuntHud>("HuntHud")
      .Field("reticle", &HuntHud::reticle)
      .Field("hitMarker", &HuntHud::hitMarker)
      .Field("hitText", &HuntHud::hitText)
      .Field("roundsText", &HuntHud::roundsText)
      .Field("reloadBar", &HuntHud::reloadBar)
      .Field("animalsText", &HuntHud::animalsText)
      .Field("flashSeconds", &HuntHud::flashSeconds)
      .Field("markerSeconds", &HuntHud::markerSeconds)
      .Field("flashing", &HuntHud::flashing);
}

std::string HuntHud::MarkerText(const std::string& zone, bool killed) {
  std::string out = zone;
  // The cast matters: toupper is undefined for negative char values, which bytes beyond ASCII can
  // be.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (killed) out += " - KILL";
  return out;
}

std::string HuntHud::AnimalsLeftText(int32_t count) {
  return "Animals left: " + std::to_string(std::max<int32_t>(count, 0));
}

namespace {
// Acts only on a change, so calling it every frame does not repeat SetActive; an empty reference
// does nothing.
void Show(ObjectRef& ref, bool on) {
  if (SceneObject* o = ref.get(); o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void HuntHud::OnUpdate() {
  Guard("HuntHud.OnUpdate", [&] {
    const double now = GameTime().time();
    Show(reticle, !GameManager::ZoomPress);
    if (Label* animals = animalsText.get()) animals->text = AnimalsLeftText(Animals::AnimalsCount);

    kit::RifleWeapon* rifle = kit::RifleWeapon::Current();
    if (!rifle) {
      Show(reloadBar, false);
      flashing = false;
      return;
    }
    // -1 means no count taken yet. Adopting the rifle's current count keeps shots fired before the
    // HUD's first look from flashing.
    if (seenShots_ < 0) seenShots_ = rifle->shotsFired();
    if (rifle->shotsFired() != seenShots_) {
      seenShots_ = rifle->shotsFired();
      // Through the scope the flash would sit on the crosshair; the kick tells the shot there.
      if (!GameManager::ZoomPress) flashUntil_ = now + flashSeconds;
      // A shot with an empty zone starts no marker, and one still showing from an earlier hit runs
      // out its own time.
      if (!rifle->lastZone().empty()) {
        markerUntil_ = now + markerSeconds;
        if (Label* t = hitText.get()) t->text = MarkerText(rifle->lastZone(), rifle->lastKilled());
      }
    }
    // The flash burns at the muzzle of the rifle model in hand, shrinking as it fades.
    flashing = now < flashUntil_;
    // Falls from 1 to 0: with flashSeconds at 0.07 and 0.035 s left, burn is 0.5. The floor keeps
    // the divisor above zero.
    const float burn = flashing ? static_cast<float>((flashUntil_ - now) / std::max(1e-3f, flashSeconds)) : 0.0f;
    // Written every frame while a rifle is held, also at 0, since that is what puts the flash out.
    for (ModelRenderer* m : rifle->gameObject().GetComponentsInChildren<ModelRenderer>())
      if (m->viewModel) m->muzzleFlash = burn;
    Show(hitMarker, now < markerUntil_);

    const bool reloading = rifle->reloading();
    if (Label* rounds = roundsText.get())
      rounds->text = reloading ? "Reloading" : "Rounds " + std::to_string(rifle->rounds()) + "/" +
                                                   std::to_string(rifle->rifle().magazine);
    Show(reloadBar, reloading);
    if (SceneObject* bar = reloadBar.get(); bar && reloading)
      if (auto* fill = bar->GetComponent<FillImage>()) fill->SetFillAmount(rifle->reloadProgress());
  });
}

}  // namespace bw
