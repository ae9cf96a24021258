// The engine: frame loop, object registry, lifecycle calls, scene switching.
// Depends on: everything in this folder, the settings store.
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneFile.h"

namespace bw {

Engine* Engine::current_engine_ = nullptr;

namespace {
// Engines are numbered from 1 in the order they start; objects and components share the number
// of their engine. 0 is left for maps that belong to no engine.
uint32_t NextEngineIdentity() {
  static std::atomic<uint32_t> next{1};
  uint32_t id = next.fetch_add(1);
  if (id == 0) id = next.fetch_add(1);  // after four billion engines the count wraps past 0
  return id;
}
}  // namespace

namespace detail {
SceneObject* LookupObject(Handle h) {
  // With no engine running a handle resolves to null, so a reference that outlives its engine
  // reads as empty.
  Engine* e = Engine::CurrentOrNull();
  return e ? e->LookupObject(h) : nullptr;
}
Component* LookupComponent(Handle h) {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->LookupComponent(h) : nullptr;
}
void ThrowNullReference(const char* what) { throw NullReferenceError(std::string("null reference: ") + what); }
void ThrowIndexOutOfRange(long long index, size_t size) {
  throw IndexOutOfRangeError("index " + std::to_string(index) + " is out of range for a list of " +
                             std::to_string(size));
}
}  // namespace detail

void Engine::ThrowNoStore() { throw EngineError("the saves are not open yet"); }

// Fills the gap left when the config sets storeAttachedLater. Otherwise the constructor has
// already taken or opened a store, and attaching a second one throws.
void Engine::AttachStore(std::unique_ptr<SettingsStore> store) {
  if (!store) throw EngineError("no store to attach");
  if (store_) throw EngineError("the engine already has its store");
  store_ = std::move(store);
}

Engine::Engine(EngineConfig config)
    : store_(std::move(config.store)),
      hooks_(std::move(config.hooks)),
      assetsDir_(std::move(config.assetsDir)),
      objectsPerLoadStep_(std::max(1, config.objectsPerLoadStep)),
      identity_(NextEngineIdentity()),
      objects_(identity_),
      components_(identity_) {
  // Thrown before current_engine_ is assigned. The destructor does not run for a constructor that
  // threw, so the engine already running stays current.
  if (current_engine_) throw EngineError("only one engine may run at a time");
  current_engine_ = this;
  if (!store_ && !config.storeAttachedLater) store_ = SettingsStore::OpenInMemory();
  if (!hooks_) hooks_ = std::make_unique<RecordingHooks>();
  hooks_->onQuit = [this] { quit_ = true; };
  current_ = std::make_unique<Scene>("");
  current_->live_ = true;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  persistent_->live_ = true;
}

Engine::~Engine() {
  // Routines go first, while the components that own them still exist. The engine stays current
  // until both scenes are freed, so code run by their destructors can still reach it.
  routines_.Clear();
  // A caller may still hold a load; its half-built scene belongs to this engine's registry and
  // must go now, not later under whichever engine runs by then.
  for (auto& l : loads_) {
    l->reader_.reset();
    l->builder_.reset();
  }
  loads_.clear();
  current_.reset();
  persistent_.reset();
  current_engine_ = nullptr;
}

Engine& Engine::Current() {
  if (!current_engine_) throw EngineError("no engine is running");
  return *current_engine_;
}

Engine* Engine::CurrentOrNull() { return current_engine_; }

// ---------------------------------------------------------------- frame

void Engine::Frame(double unscaled_dt) {
  // The clock moves first, so all the phases below work with the same frame time.
  time_.BeginFrame(unscaled_dt);
  mainThread_.Drain();
  RunSystems(SystemPhase::Input);
  RunSystems(SystemPhase::Physics);
  RunStarts();
  RunUpdates();
  RunSystems(SystemPhase::LateUpdate);
  ++walkDepth_;
  delayed_.Fire(time_.time());
  routines_.Step(time_.time(), time_.frameCount(), false);
  --walkDepth_;
  RunSystems(SystemPhase::Render);
  ++walkDepth_;
  routines_.Step(time_.time(), time_.frameCount(), true);
  --walkDepth_;
  // The tree changes after the walks above have ended. Queued moves come before destroys, so an
  // object is released from the scene it finally belongs to. Compaction comes last, when none of
  // this frame's loops still holds an index into the lists.
  ApplyDeferred();
  ProcessDestroys();
  StepLoads();
  CompactUpdaters();
}

void Engine::RunSystems(SystemPhase p) {
  ++walkDepth_;
  // The size is read again on each turn, so a system added for this phase while it runs is called
  // in the same pass.
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].phase == p) {
      auto fn = systems_[i].fn;  // a system may add or remove systems
      fn();
    }
  --walkDepth_;
}

int Engine::AddSystem(SystemPhase phase, std::function<void()> fn) {
  systems_.push_back({nextSystemId_, phase, std::move(fn)});
  return nextSystemId_++;
}

void Engine::RemoveSystem(int id) {
  std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Engine::RunStarts() {
  ++walkDepth_;
  // Components made active by another's OnStart start in the same frame; the bound keeps a
  // pathological chain from spinning forever.
  for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
    // Swapping empties the queue before any OnStart runs, so handles queued meanwhile go to the
    // next round instead of changing the vector being walked. What remains after eight rounds
    // waits for the next frame.
    std::vector<Handle> batch;
    batch.swap(pendingStart_);
    for (Handle h : batch) {
      Component* c = components_.Get(h);
      if (!c) continue;
      // Cleared before the checks below, so a component that is disabled by now leaves the queue
      // and OnActiveChanged can queue it again later.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled() || c->owner_->destroyPending()) continue;
      // Set before the call, so an OnStart that faults is not tried again.
      c->started_ = true;
      CallSafely(*c, "OnStart", [c] { c->OnStart(); });
    }
  }
  --walkDepth_;
}

void Engine::RunUpdates() {
  ++walkDepth_;
  // The count is fixed up front: components created during the walk append beyond it and wait for
  // the next frame. Appending may also move the storage, hence indexes and not iterators.
  const size_t n = updating_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updating_[i];
    if (!c) continue;
    // The flag is read before the call, never after it: a component is only touched while it
    // surely lives.
    if (!c->updates_) {
      updating_[i] = nullptr;
      c->updatingIndex_ = static_cast<size_t>(-1);
      ++droppedUpdating_;
      continue;
    }
    if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy() && !c->owner_->destroyPending())
      CallSafely(*c, "OnUpdate", [c] { c->OnUpdate(); });
  }
  --walkDepth_;
}

void Engine::SetFocus(bool focused) {
  ++walkDepth_;
  // Walks updaters_ rather than updating_, because a class without per-frame work may still
  // override OnFocus.
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c && c->isActiveAndEnabled()) CallSafely(*c, "OnFocus", [c, focused] { c->OnFocus(focused); });
  }
  --walkDepth_;
  ApplyDeferred();
}

void Engine::LogFault(Component& c, const char* callback, const char* what) {
  log_.Write(c.typeName() + "." + callback + ": " + what);
}

// ---------------------------------------------------------------- components

void Engine::RegisterComponent(Component& c) {
  c.handle_ = components_.Insert(&c);
  c.sequence_ = nextSequence_++;
  // typeid names the most derived class only once construction has finished, so this must not be
  // called from a base class constructor.
  if (!c.type_) c.type_ = TypeRegistry::Global().Find(std::type_index(typeid(c)));
}

void Engine::UnregisterComponent(Component& c) {
  // A component that was not created still has the index -1, which fails the bounds test. The slot
  // is nulled rather than erased because a walk may be in progress and other components store
  // their positions.
  if (c.updateIndex_ < updaters_.size() && updaters_[c.updateIndex_] == &c) {
    updaters_[c.updateIndex_] = nullptr;
    ++freedUpdaters_;
  }
  if (c.updatingIndex_ < updating_.size() && updating_[c.updatingIndex_] == &c) {
    updating_[c.updatingIndex_] = nullptr;
    ++droppedUpdating_;
  }
  // Objects unregister their components before freeing them, so the dynamic type still holds.
  if (c.created_)
    for (auto& [type, index] : createdIndex_)
      if (index.isA(&c))
        if (auto it = std::find(index.items.begin(), index.items.end(), &c); it != index.items.end())
          index.items.erase(it);
  routines_.StopOwner(c.handle_);
  // Once the handle is erased, delayed calls and queued starts that still hold it find nothing and
  // are dropped.
  components_.Erase(c.handle_);
}

void Engine::CreateOne(Component& c) {
  // Marked and listed before OnCreate runs, so the callback can already find its own component
  // through the type index, and a nested CreateComponents does not create it twice.
  c.created_ = true;
  c.updateIndex_ = updaters_.size();
  updaters_.push_back(&c);
  c.updatingIndex_ = updating_.size();
  updating_.push_back(&c);
  for (auto& [type, index] : createdIndex_)
    if (index.isA(&c)) index.items.push_back(&c);
  ++walkDepth_;
  CallSafely(c, "OnCreate", [&c] { c.OnCreate(); });
  if (c.isActiveAndEnabled()) CallSafely(c, "OnEnable", [&c] { c.OnEnable(); });
  --walkDepth_;
  // Tested afresh, since the callbacks may have disabled the component, or toggled it and so
  // queued it already. startQueued_ keeps it from being queued twice.
  if (c.isActiveAndEnabled() && !c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.push_back(c.handle_);
  }
}

void Engine::CreateComponents(SceneObject& o) {
  if (!o.activeInHierarchy()) return;
  ++walkDepth_;
  // Index loops: OnCreate may add components or children, which append and never reorder.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // An OnCreate may deactivate its own object; the components after it then stay uncreated until
    // a later activation.
    if (!o.activeInHierarchy()) break;
    // Components already created heard of their activation from RefreshActive; calling
    // OnEnable here too would repeat it whenever a component is added or a parent changes.
    if (!c.created_) CreateOne(c);
  }
  // Children follow the object's own components, so a parent's OnCreate runs before those below
  // it.
  for (size_t i = 0; i < o.children_.size(); ++i)
    if (o.children_[i]->activeInHierarchy()) CreateComponents(*o.children_[i]);
  --walkDepth_;
}

void Engine::OnActiveChanged(Component& c, bool now_active) {
  // Nothing is sent before creation, because CreateOne calls OnEnable itself.
  if (!c.created_) return;
  ++walkDepth_;
  if (now_active) {
    CallSafely(c, "OnEnable", [&c] { c.OnEnable(); });
    // Enabling again repeats OnEnable, but a component that has started is not queued for OnStart
    // a second time.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(c.handle_);
    }
  } else {
    CallSafely(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  --walkDepth_;
}

const std::vector<Component*>& Engine::TypeIndex(std::type_index type, bool (*isA)(Component*)) {
  // The first request for a type scans the created components. From then on CreateOne and
  // UnregisterComponent keep the list current, so the returned reference shows a list that changes
  // as components come and go.
  auto [it, added] = createdIndex_.try_emplace(type, CreatedIndex{isA, {}});
  if (added)
    for (Component* c : updaters_)
      if (c && isA(c)) it->second.items.push_back(c);
  return it->second.items;
}

void Engine::CompactUpdaters() {
  // Holes are squeezed out at 64, or once they make up a quarter of the list: 5 holes in 20 slots
  // qualify, 5 in 21 do not. Order is kept, and each survivor's index is rewritten because
  // UnregisterComponent finds the slot by it.
  if (droppedUpdating_ > 0 && (droppedUpdating_ >= 64 || droppedUpdating_ * 4 >= updating_.size())) {
    size_t w = 0;
    for (size_t r = 0; r < updating_.size(); ++r)
      if (Component* c = updating_[r]) {
        c->updatingIndex_ = w;
        updating_[w++] = c;
      }
    updating_.resize(w);
    droppedUpdating_ = 0;
  }
  if (freedUpdaters_ < 64 && freedUpdaters_ * 4 < updaters_.size()) return;
  size_t w = 0;
  for (size_t r = 0; r < updaters_.size(); ++r)
    if (Component* c = updaters_[r]) {
      c->updateIndex_ = w;
      updaters_[w++] = c;
    }
  updaters_.resize(w);
  freedUpdaters_ = 0;
}

void Engine::ScheduleCall(Component& c, std::string_view op, double seconds) {
  // Checked now so that a wrong name throws at the caller. The operation is looked up again by
  // name when the call falls due.
  const OpInfo* info = c.type() ? c.type()->FindOp(op) : nullptr;
  if (!info) throw MissingError(c.typeName() + " has no operation '" + std::string(op) + "' to call later");
  // A negative delay counts as zero: at time 10, a delay of -2 is due at 10.
  delayed_.Schedule(c.handle_, info, time_.time() + std::max(0.0, seconds));
}

void Engine::StartRoutine(Component& c, Routine r) {
  if (!r.valid()) return;
  routines_.Start(c.handle_, c.typeName(), std::move(r), time_.time(), time_.frameCount());
}

// ---------------------------------------------------------------- lifetime

void Engine::Destroy(SceneObject& object) {
  // The flag makes a second request harmless and stops OnStart and OnUpdate for the object's
  // components at once, although it is freed later. A handle is queued because the object may go
  // earlier, together with its parent.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.push_back(object.handle());
}

void Engine::MarkPersistent(SceneObject& object) {
  // Scenes own whole trees by their roots, so asking for a child moves its entire tree.
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  // The change may run later, so it keeps a handle and checks again: a root that is gone, has
  // gained a parent or is already persistent is left alone.
  const Handle h = root->handle();
  QueueTreeChange([h] {
    Engine& e = Engine::Current();
    SceneObject* r = e.LookupObject(h);
    if (!r || r->parent_ || r->scene_ == e.persistent_.get() || !r->scene_) return;
    e.persistent_->Adopt(r->scene_->Release(*r));
  });
  if (!treeLocked()) ApplyDeferred();
}

void Engine::QueueTreeChange(std::function<void()> change) { treeChanges_.push_back(std::move(change)); }

void Engine::ApplyDeferred() {
  // A change may queue further ones, which run in the next round; after sixteen rounds the rest
  // wait for the next call.
  for (int round = 0; round < 16 && !treeChanges_.empty(); ++round) {
    std::vector<std::function<void()>> batch;
    batch.swap(treeChanges_);
    // A queued change can still fail (the tree moved since it was asked for); it is logged
    // and the others go on, since no caller is left to hear about it.
    for (auto& c : batch) {
      try {
        c();
      } catch (const std::exception& e) {
        log_.Write(std::string("deferred tree change: ") + e.what());
      }
    }
  }
}

namespace {
// Gathers parents before children, and leaves out components that had no OnCreate, so they get no
// OnDestroy either.
void CollectCreated(SceneObject& o, std::vector<Component*>& out) {
  for (const auto& c : o.components())
    if (c->created()) out.push_back(c.get());
  for (const auto& ch : o.children()) CollectCreated(*ch, out);
}
}  // namespace

void Engine::ProcessDestroys() {
  for (int round = 0; round < 8 && !destroyQueue_.empty(); ++round) {
    std::vector<Handle> batch;
    batch.swap(destroyQueue_);
    for (Handle h : batch) {
      SceneObject* o = objects_.Get(h);
      // When a parent and its child are both queued, the child may already have been freed with
      // the parent.
      if (!o) continue;
      // The list is complete before the first callback, so an OnDestroy that adds components does
      // not disturb the walk.
      std::vector<Component*> created;
      CollectCreated(*o, created);
      ++walkDepth_;
      for (Component* c : created) CallSafely(*c, "OnDestroy", [c] { c->OnDestroy(); });
      --walkDepth_;
      o = objects_.Get(h);  // OnDestroy cannot free it (frees are deferred), but stay careful
      if (!o) continue;
      std::unique_ptr<SceneObject> owned;
      if (SceneObject* p = o->parent_) {
        auto& sib = p->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [o](const auto& x) { return x.get() == o; });
        // Ownership leaves the sibling list first and the object is freed at the reset below, so
        // its destructor runs when the list no longer holds it.
        owned = std::move(*it);
        sib.erase(it);
      } else if (o->scene_) {
        owned = o->scene_->Release(*o);
      }
      owned.reset();
    }
  }
}

// ---------------------------------------------------------------- scenes

std::filesystem::path Engine::ScenePath(std::string_view name) const {
  return assetsDir_ / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path Engine::PrefabDir() const { return assetsDir_ / "prefabs"; }

void Engine::LoadSceneNow(std::string_view name) {
  // The name becomes part of a file path, so empty names and those with a slash or two dots in a
  // row are refused.
  const std::string n(name);
  if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos)
    throw SceneError(n, "", "bad scene name");
  // The new scene is read and built in full before the switch, so a failure here throws to the
  // caller and leaves the current scene in place.
  SceneBuilder b(LoadSceneFile(ScenePath(n), PrefabDir()));
  while (!b.Step(1 << 20)) {
  }
  SwitchTo(b.Take());
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(std::string_view name) {
  // This just queues the load. Failures, a bad name included, surface through the returned object
  // once StepLoads reaches it.
  auto op = std::make_shared<AsyncSceneLoad>();
  op->name_ = std::string(name);
  loads_.push_back(op);
  return op;
}

Scene& Engine::NewScene(std::string name) {
  SwitchTo(std::make_unique<Scene>(std::move(name)));
  return *current_;
}

const Scene* Engine::builtPendingScene() const {
  if (loads_.empty() || !loads_.front()->builder_) return nullptr;
  return loads_.front()->builder_->built();
}

void Engine::StepLoads() {
  if (loads_.empty()) return;
  // Loads are worked one at a time from the front. The copied pointer keeps this one alive after
  // it leaves the queue, also for the handler below.
  auto op = loads_.front();
  try {
    if (!op->builder_) {
      if (!op->reader_) {
        const std::string& n = op->name_;
        if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos)
          throw SceneError(n, "", "bad scene name");
        op->reader_ = std::make_unique<SceneReader>(ScenePath(n), PrefabDir());
      }
      // Reading takes two frames (the document, then the objects); it is each one's work.
      if (op->reader_->Step()) {
        op->builder_ = std::make_unique<SceneBuilder>(op->reader_->Take());
        op->reader_.reset();
      }
      op->progress_ = 0.0f;
      return;
    }
    if (!op->builder_->done()) {
      op->builder_->Step(objectsPerLoadStep_);
      // Building fills progress up to 0.9, so a half-built scene shows 0.45. The rest comes with
      // activation.
      op->progress_ = 0.9f * op->builder_->progress();
      if (!op->builder_->done()) return;
    }
    op->progress_ = 0.9f;
    // A load held back here stays at the front, so those queued behind it wait too.
    if (!op->allowSceneActivation) return;
    auto scene = op->builder_->Take();
    // Taken off the queue before the switch, because callbacks run by SwitchTo may queue loads of
    // their own.
    op->builder_.reset();
    loads_.erase(loads_.begin());
    SwitchTo(std::move(scene));
    op->progress_ = 1.0f;
    op->done_ = true;
  } catch (const std::exception& e) {
    op->error_ = e.what();
    op->done_ = true;
    op->reader_.reset();
    op->builder_.reset();
    std::erase(loads_, op);  // by identity: the load may already be off the queue
    log_.Write(std::string("scene load failed: ") + e.what());
    // The failed load is finished and off the queue by now, so the handler can request another
    // scene.
    if (loadFailed_) {
      try {
        loadFailed_(op->name_, e.what());
      } catch (const std::exception& h) {
        log_.Write(std::string("scene load failure handler: ") + h.what());
      }
    }
  }
}

void Engine::SwitchTo(std::unique_ptr<Scene> scene) {
  // Changes queued so far belong to the old scene: a root marked persistent must move out before
  // that scene is freed.
  ApplyDeferred();
  if (current_) {
    std::vector<Component*> created;
    for (const auto& r : current_->roots_) CollectCreated(*r, created);
    ++walkDepth_;
    for (Component* c : created) CallSafely(*c, "OnDestroy", [c] { c->OnDestroy(); });
    --walkDepth_;
    ApplyDeferred();  // an OnDestroy may have asked for persistence
    // The old scene is freed before the new one becomes current, so no OnCreate of the new scene
    // meets its objects.
    current_.reset();
  }
  current_ = std::move(scene);
  current_->live_ = true;
  ++sceneSwitches_;
  // Activate roots by index: OnCreate may move a root to the persistent scene (queued).
  for (size_t i = 0; i < current_->roots_.size(); ++i) {
    SceneObject& r = *current_->roots_[i];
    r.RefreshActive(true);
  }
  // A second pass, so that the roots have their active state before the first OnCreate looks at
  // another object.
  for (size_t i = 0; i < current_->roots_.size(); ++i) {
    SceneObject& r = *current_->roots_[i];
    if (r.activeInHierarchy()) CreateComponents(r);
  }
  ApplyDeferred();
}

SceneObject* Engine::FindObject(std::string_view path) {
  // The current scene wins when both scenes have an object at the same path.
  if (SceneObject* o = current_->Find(path)) return o;
  return persistent_->Find(path);
}

Component* Engine::FindNewest(const TypeInfo& type) {
  Component* best = nullptr;
  // The list follows the order of OnCreate, which can differ from the order of registration, so
  // the sequence numbers are compared over the whole list. Disabled components count too.
  for (Component* c : updaters_)
    if (c && !c->gameObject().destroyPending() && c->type() && c->type()->IsA(type) &&
        (!best || c->sequence() > best->sequence()))
      best = c;
  return best;
}

}  // namespace bw
