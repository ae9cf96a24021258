// The gun screen's model on show. Depends on: Guard, TypeRegistry, Input, GUIManager.
#include "menu/GunShowcase.h"

#include "menu/GUIManager.h"
#include "platform/engine/Guard.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

// Compares the scene with the menu and the window once per frame and writes only the differences:
// first the stand's placement, then which model is active.
void GunShowcase::Register(TypeRegistry& r) {
  r.Add<GunShowcase>("GunShowcase")
      .Field("uprightPosition", &GunShowcase::uprightPosition)
      .Field("uprightScale", &GunShowcase::uprightScale);
}

void GunShowcase::OnUpdate() {
  Guard("GunShowcase.OnUpdate", [&] {
    GUIManager& menu = *GUIManager::instance;
    SceneObject& stand = gameObject();
    // Reads the scene's placement once, before any upright move could be mistaken for it.
    if (!placed_) {
      widePosition_ = stand.localPosition();
      wideScale_ = stand.localScale();
      placed_ = true;
    }
    const InputState& in = InputState::Current();
    const bool upright = in.screenHeight > in.screenWidth;
    if (upright != upright_) {
      upright_ = upright;
      stand.SetLocalPosition(upright ? uprightPosition : widePosition_);
      // Scales from the saved wide scale, not the current one, so repeated turns of the window do
      // not shrink the models further (0.7, never 0.49).
      stand.SetLocalScale(upright ? wideScale_ * uprightScale : wideScale_);
    }
    const int current = menu.browsedGun();
    for (int i = 0; i < menu.Guns.size(); ++i)
      if (SceneObject* model = menu.Guns.at(i).get(); model && model->activeSelf() != (i == current))
        model->SetActive(i == current);
  });
}

}  // namespace bw
