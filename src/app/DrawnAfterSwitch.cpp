// DrawnAfterSwitch: the scene's roots plus what LevelManager will switch on. Depends on:
// engine, store, hunt LevelManager, progress keys.
#include "app/DrawnAfterSwitch.h"

#include "hunt/LevelManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "progress/ProgressKeys.h"

namespace bw {

namespace {

const LevelManager* FindLevelManager(const SceneObject& o) {
  if (const auto* m = o.GetComponent<LevelManager>()) return m;
  for (const auto& child : o.children())
    if (const LevelManager* m = FindLevelManager(*child)) return m;
  return nullptr;
}

// The entry `index` of `list` when the stored value names one and it is still there.
const SceneObject* Entry(const RefList<SceneObject>& list, long long index) {
  if (index < 0 || index >= list.size()) return nullptr;
  return list.at(index).get();
}

}  // namespace

std::vector<const SceneObject*> DrawnAfterSwitch(const Scene& pending, const SettingsStore& store) {
  std::vector<const SceneObject*> roots;
  const LevelManager* manager = nullptr;
  for (const auto& r : pending.roots()) {
    roots.push_back(r.get());
    if (!manager) manager = FindLevelManager(*r);
  }
  if (manager) {
    // The same entries LevelManager::OnCreate switches on.
    const long long level = LevelManager::LevelIndex(store.GetInt(progress::kLevelNumber));
    // A bad level ends the setup before the rifle holder is switched on, so it is left out too.
    if (const SceneObject* o = Entry(manager->levels, level)) {
      roots.push_back(o);
      if (const SceneObject* p = Entry(manager->players, store.GetInt(progress::kCurrentPlayer)))
        roots.push_back(p);
    }
  }
  return roots;
}

}  // namespace bw
