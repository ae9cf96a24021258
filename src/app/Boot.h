// Boot: how a run reaches its first scene. The app starts in the splash scene, whose ad manager
// and analytics reporter survive it and serve every later scene; a start straight into a later
// scene (`--scene GamePlay`, `start-hunt`) brings them up the same way first.
// Depends on: engine, services (Ads_Manager, ANALYTICS).
#pragma once

#include <string>

namespace bw {

class Engine;

inline constexpr const char* kFirstScene = "Splash";

// Loads `scene` now. Any other scene than the first is preceded by a load of the first one when
// neither of its services is up yet, so the services exist before the scene first calls them
// (and never twice). Throws SceneError for a scene that cannot be loaded.
void StartScene(Engine& engine, const std::string& scene);

}  // namespace bw
