// Menu type registration. Depends on: the menu's components.
#include "menu/MenuTypes.h"

#include "menu/GUIManager.h"
#include "menu/GunShowcase.h"
#include "menu/OptionsPanel.h"
#include "menu/ShareBtn.h"
#include "menu/rotator.h"
#include "menu/splashLoading.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void RegisterMenuTypes(TypeRegistry& r) {
  splashLoading::Register(r);
  // Replaces the progress module's placeholder of the same name, so this must run after it.
  GUIManager::Register(r);
  GunShowcase::Register(r);
  OptionsPanel::Register(r);
  rotator::Register(r);
  ShareBtn::Register(r);
}

}  // namespace bw
