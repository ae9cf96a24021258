// The gun screen's model on show. Depends on: Guard, TypeRegistry, GUIManager.
#include "menu/GunShowcase.h"

#include "menu/GUIManager.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void GunShowcase::Register(TypeRegistry& r) { r.Add<GunShowcase>("GunShowcase"); }

void GunShowcase::OnUpdate() {
  Guard("GunShowcase.OnUpdate", [&] {
    GUIManager& menu = *GUIManager::instance;
    const int current = menu.browsedGun();
    for (int i = 0; i < menu.Guns.size(); ++i)
      if (SceneObject* model = menu.Guns.at(i).get(); model && model->activeSelf() != (i == current))
        model->SetActive(i == current);
  });
}

}  // namespace bw
