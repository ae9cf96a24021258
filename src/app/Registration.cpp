// Type registration for the whole game. Depends on: every module's registration function.
#include "app/Registration.h"

#include "hunt/HuntTypes.h"
#include "menu/MenuTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/KitTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/UiTypes.h"
#include "progress/ProgressTypes.h"
#include "services/ServicesTypes.h"

namespace bw {

void RegisterAllTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  RegisterEngineTypes(r);
  RegisterUiTypes(r);
  AudioSource::Register(r);
  RegisterPhysicsTypes(r);
  RegisterKitTypes(r);
  RegisterServicesTypes(r);
  // The progress placeholder "GUIManager" must come before the menu, whose GUIManager replaces it.
  RegisterProgressTypes(r);
  RegisterHuntTypes(r);
  RegisterMenuTypes(r);
}

}  // namespace bw
