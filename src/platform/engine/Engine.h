// Engine: owns the scenes, the clocks, the delayed calls, the routines, the stored settings,
// the platform hooks and the debug log, and runs the frame.
//
// Frame order (one call of Frame):
//   1. time advances; work posted from other threads runs; Input systems
//   2. Physics systems (trigger contacts reach OnTriggerEnter)
//   3. before-first-frame calls (OnStart) of components created and now active and enabled
//   4. every-frame calls (OnUpdate), in creation order; then LateUpdate systems
//   5. delayed calls that fell due, then routines waiting for this frame
//   6. Render systems
//   7. routines waiting for the end of the frame
//   8. deferred tree changes and destruction
//   9. scene loads: reading or building work for a pending asynchronous load, then the switch
//      to a loaded scene whose activation is allowed
// There is one current engine at a time (Engine::Current()); game code reaches it through the
// free functions at the end of this file.
// Depends on: everything else in this folder; the settings store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/DelayedCalls.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/PlatformHooks.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/store/SettingsStore.h"

namespace bw {

class SceneBuilder;
class SceneReader;

// A scene load started with LoadSceneAsync. Progress grows from 0 while the scene is built and
// stops at 0.9 when it is ready; it becomes 1 when the scene has been switched to. While
// `allowSceneActivation` is false a ready load waits at 0.9.
class AsyncSceneLoad {
 public:
  const std::string& sceneName() const { return name_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
  std::unique_ptr<SceneReader> reader_;
  std::unique_ptr<SceneBuilder> builder_;
};

enum class SystemPhase { Input, Physics, LateUpdate, Render };

struct EngineConfig {
  std::filesystem::path assetsDir = "assets";
  std::unique_ptr<SettingsStore> store;        // in-memory when not given
  // No store yet: the caller attaches the real one with AttachStore before anything reads it.
  // The browser opens its saves after the first frame, which shows none of them.
  bool storeAttachedLater = false;
  std::unique_ptr<PlatformHooks> hooks;        // RecordingHooks when not given
  // How much of a scene an asynchronous load builds per frame: a frame's worth of work for the
  // gameplay scene on weak hardware, so its progress still grows over a few frames.
  int objectsPerLoadStep = 1024;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // ---- Services ----
  Time& time() { return time_; }
  DebugLog& log() { return log_; }
  // Throws EngineError while a store that is attached later has not come yet.
  SettingsStore& store() {
    if (!store_) ThrowNoStore();
    return *store_;
  }
  bool hasStore() const { return store_ != nullptr; }
  // Hands the engine its store when it was made with `storeAttachedLater`. Throws EngineError
  // when it already has one (a second store would split the saves) or `store` is null.
  void AttachStore(std::unique_ptr<SettingsStore> store);
  PlatformHooks& hooks() { return *hooks_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  void SetAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }

  // ---- Frame ----
  void Frame(double unscaled_dt);
  void SetFocus(bool focused);
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Adds a system callback to a phase of the frame; returns an id for RemoveSystem.
  int AddSystem(SystemPhase phase, std::function<void()> fn);
  void RemoveSystem(int id);

  // ---- Scenes ----
  Scene& currentScene() { return *current_; }
  Scene& persistentScene() { return *persistent_; }
  // Loads a scene file and switches to it at once. Only for use between frames (boot, scripted
  // runs, tests). Throws SceneError; on failure the current scene stays.
  void LoadSceneNow(std::string_view name);
  // Starts loading a scene in the background; the switch happens at a frame boundary.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
  // The scene of the oldest pending load once it is completely built and only waits for its
  // activation (or for the frame's end); null otherwise. Nothing of it has run yet: it is there
  // to be looked at, so that the renderer can make what it will draw with before the switch.
  const Scene* builtPendingScene() const;
  // How many times the current scene has been replaced; a caller that compares it before and
  // after a frame knows whether that frame switched scenes.
  std::uint64_t sceneSwitches() const { return sceneSwitches_; }
  // Replaces the current scene by an empty one named `name` (tests build scenes in code).
  Scene& NewScene(std::string name);
  // Switches to a scene built elsewhere (a finished SceneBuilder's result), between frames.
  void SwitchToBuilt(std::unique_ptr<Scene> scene) { SwitchTo(std::move(scene)); }
  // Called on the main thread when a background load fails, with the scene's name and the
  // reason (file, place and fault). The app decides what the player sees; without a handler
  // the failure is only logged.
  using LoadFailedHandler = std::function<void(const std::string& scene, const std::string& reason)>;
  void SetLoadFailedHandler(LoadFailedHandler handler) { loadFailed_ = std::move(handler); }
  std::filesystem::path ScenePath(std::string_view name) const;
  std::filesystem::path PrefabDir() const;

  // Object by path in the current scene, then in the persistent scene.
  SceneObject* FindObject(std::string_view path);
  // The newest live, created component of `type` (or of a type derived from it).
  Component* FindNewest(const TypeInfo& type);
  template <class T>
  T* FindNewest() {
    T* best = nullptr;
    for (Component* c : CreatedOf<T>())
      if (!c->gameObject().destroyPending())
        if (T* t = static_cast<T*>(c); !best || t->sequence() > best->sequence()) best = t;
    return best;
  }
  // Every created component, in creation order (null entries are components freed this frame).
  const std::vector<Component*>& createdComponents() const { return updaters_; }
  // The created components that are a T (or derive from one), in creation order, without walking
  // every component: the first call for a type walks them once, and from then on creation and
  // freeing keep the list. Each entry casts to T* with static_cast. The list changes when a
  // component is created or freed, so copy it before a loop that may do either.
  template <class T>
  const std::vector<Component*>& CreatedOf() {
    static_assert(std::is_base_of_v<Component, T>);
    return TypeIndex(std::type_index(typeid(T)), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
  }

  // ---- Object lifetime (used by SceneObject and Component) ----
  void Destroy(SceneObject& object);
  void MarkPersistent(SceneObject& object);
  // Runs fn and logs any fault as "<Type>.<callback>: <fault>". The engine's own catch for
  // callbacks; game code uses Guard.
  template <class F>
  void CallSafely(Component& c, const char* callback, F&& fn) noexcept {
    try {
      fn();
    } catch (const std::exception& e) {
      LogFault(c, callback, e.what());
    } catch (...) {
      LogFault(c, callback, "unknown fault");
    }
  }
  bool treeLocked() const { return walkDepth_ > 0; }

  // ---- Used by the rest of the engine ----
  Handle RegisterObject(SceneObject* o) { return objects_.Insert(o); }
  void UnregisterObject(Handle h) { objects_.Erase(h); }
  SceneObject* LookupObject(Handle h) const { return objects_.Get(h); }
  Component* LookupComponent(Handle h) const { return components_.Get(h); }
  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  void ScheduleCall(Component& c, std::string_view op, double seconds);
  void StartRoutine(Component& c, Routine r);
  // Runs OnCreate (and OnEnable) for components under `o` that are active and not yet created.
  void CreateComponents(SceneObject& o);
  void OnActiveChanged(Component& c, bool now_active);
  void QueueTreeChange(std::function<void()> change);

 private:
  friend class SceneObject;
  void LogFault(Component& c, const char* callback, const char* what);
  void RunSystems(SystemPhase p);
  void RunStarts();
  void RunUpdates();
  void ApplyDeferred();
  void ProcessDestroys();
  void StepLoads();
  void SwitchTo(std::unique_ptr<Scene> scene);
  void CreateOne(Component& c);
  void CompactUpdaters();
  const std::vector<Component*>& TypeIndex(std::type_index type, bool (*isA)(Component*));

  // The lists behind CreatedOf, one per asked-for type.
  struct CreatedIndex {
    bool (*isA)(Component*);
    std::vector<Component*> items;
  };
  std::unordered_map<std::type_index, CreatedIndex> createdIndex_;

  static Engine* current_engine_;
  [[noreturn]] static void ThrowNoStore();

  Time time_;
  DebugLog log_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<PlatformHooks> hooks_;
  MainThreadQueue mainThread_;
  std::filesystem::path assetsDir_;
  int objectsPerLoadStep_;

  // Both maps carry this engine's identity, so a reference kept from an earlier engine (in a
  // class-wide field, say) finds nothing here instead of whatever now sits in its slot.
  uint32_t identity_;
  SlotMap<SceneObject> objects_;
  SlotMap<Component> components_;
  uint64_t nextSequence_ = 1;

  std::unique_ptr<Scene> current_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> loads_;
  std::uint64_t sceneSwitches_ = 0;
  LoadFailedHandler loadFailed_;

  std::vector<Component*> updaters_;  // created components in creation order; null = freed
  size_t freedUpdaters_ = 0;
  // The created components that may still have per-frame work, in creation order; null = freed
  // or found to have none. RunUpdates walks this list, so the many components without an
  // OnUpdate of their own (colliders, hit zones) cost nothing a frame.
  std::vector<Component*> updating_;
  size_t droppedUpdating_ = 0;
  std::vector<Handle> pendingStart_;
  DelayedCalls delayed_;
  Routines routines_;
  std::vector<Handle> destroyQueue_;
  std::vector<std::function<void()>> treeChanges_;
  int walkDepth_ = 0;
  bool quit_ = false;

  struct System {
    int id;
    SystemPhase phase;
    std::function<void()> fn;
  };
  std::vector<System> systems_;
  int nextSystemId_ = 1;
};

// ---- Shorthands for game code ----
inline Engine& engine() { return Engine::Current(); }
inline Time& GameTime() { return Engine::Current().time(); }
inline SettingsStore& Settings() { return Engine::Current().store(); }
inline PlatformHooks& Platform() { return Engine::Current().hooks(); }

}  // namespace bw
