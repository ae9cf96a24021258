// Boot: the first scene's services before a direct start. Depends on: engine, services.
#include "app/Boot.h"

#include "platform/engine/Engine.h"
#include "services/ANALYTICS.h"
#include "services/Ads_Manager.h"

namespace bw {

void StartScene(Engine& engine, const std::string& scene) {
  // The splash scene's loader only schedules the menu; that call dies with the splash when the
  // wanted scene replaces it, while the services have moved to the persistent scene by then.
  if (scene != kFirstScene && !Ads_Manager::Instance.alive() && !ANALYTICS::instance.alive())
    engine.LoadSceneNow(kFirstScene);
  engine.LoadSceneNow(scene);
}

}  // namespace bw
