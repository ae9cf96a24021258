// DrawnAfterSwitch: which objects of a scene that is built but not yet switched to will be
// drawn once it runs, so their meshes can be made while the loading screen is still up.
// Everything switched on in the scene file counts; in the gameplay scene the level and the
// rifle holder that LevelManager switches on when it is created (from the stored
// "levelNumber" and "CurrentPlayer") count as well. Nothing of the scene runs or changes.
// Depends on: engine (scenes), the store, hunt (LevelManager), progress keys.
#pragma once

#include <vector>

namespace bw {

class Scene;
class SceneObject;
class SettingsStore;

// The roots to prepare, first needed first: the scene's own roots, then the chosen level and
// rifle holder when the scene has a LevelManager and the stored choices name entries of its
// lists, in the order the setup switches them on (a bad stored value adds nothing, and a bad
// level nothing after it: the level setup reports it when it runs).
std::vector<const SceneObject*> DrawnAfterSwitch(const Scene& pending, const SettingsStore& store);

}  // namespace bw
