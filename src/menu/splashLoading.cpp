// The splash loader. Depends on: engine.
#include "menu/splashLoading.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"

namespace bw {

void splashLoading::Register(TypeRegistry& r) { r.Add<splashLoading>("splashLoading").Op("loadScene", &splashLoading::loadScene); }

void splashLoading::OnStart() {
  Guard("splashLoading.Start", [&] {
    GameTime().SetTimeScale(1);
    Invoke("loadScene", 3.5);
  });
}

void splashLoading::loadScene() {
  // The handle is not kept and activation is not held: the menu shows as soon as it is built.
  Guard("splashLoading.loadScene", [&] { engine().LoadSceneAsync("MainMenu"); });
}

}  // namespace bw
