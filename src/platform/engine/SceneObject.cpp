// Scene objects and scenes: hierarchy, activation, transforms. Depends on: Engine.
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

namespace {
// Splits "A/B/C" into its first part and the rest.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
  // "A/B/C" gives "A" and "B/C"; a lone "A" gives "A" and an empty rest, and so does "A/". Both
  // parts are views into the caller's text, so they last no longer than it does.
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return {path, {}};
  return {path.substr(0, slash), path.substr(slash + 1)};
}
}  // namespace

SceneObject::SceneObject(Key, std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
  handle_ = Engine::Current().RegisterObject(this);
}

// Components are unregistered while they still exist, then destroyed ahead of the children, whose
// own destructors repeat this for their subtrees. The handle goes last, so it stays registered
// throughout. Without a current engine there is nothing to unregister from.
SceneObject::~SceneObject() {
  Engine* e = Engine::CurrentOrNull();
  if (e)
    for (auto& c : components_) e->UnregisterComponent(*c);
  components_.clear();
  children_.clear();
  if (e) e->UnregisterObject(handle_);
}

SceneObject& SceneObject::child(long long i) const {
  // Checked while still signed: the cast below would turn -1 into a huge index.
  if (!detail::IndexInRange(i, children_.size())) detail::ThrowIndexOutOfRange(i, children_.size());
  return *children_[static_cast<size_t>(i)];
}

// An empty path means this object. Among siblings of the same name the first one wins, and the
// search does not go back to try the others when the rest of the path is not found under it.
SceneObject* SceneObject::Find(std::string_view path) const {
  if (path.empty()) return const_cast<SceneObject*>(this);
  auto [first, rest] = SplitFirst(path);
  for (const auto& c : children_)
    if (c->name_ == first) return rest.empty() ? c.get() : c->Find(rest);
  return nullptr;
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

SceneObject& SceneObject::CreateChild(std::string name) {
  // Children are appended and walks over children go by index, so adding during a walk is safe.
  auto child = std::make_unique<SceneObject>(Key{}, std::move(name), scene_);
  child->parent_ = this;
  child->Touch();
  SceneObject& ref = *child;
  children_.push_back(std::move(child));
  // The new child has no components yet, so this only sets its active flag; Attach creates the
  // ones added later.
  if (activeInHierarchy_) ref.RefreshActive(true);
  return ref;
}

void SceneObject::SetParent(SceneObject* new_parent) {
  Engine& e = Engine::Current();
  // Checked before queueing too, so the fault reaches the caller's guard instead of the end of
  // the frame.
  for (SceneObject* a = new_parent; a; a = a->parent_)
    if (a == this) throw EngineError("cannot parent '" + name_ + "' under its own descendant");
  if (e.treeLocked()) {
    // Handles are queued rather than pointers because either object may be gone when the change
    // runs. `to_root` tells a requested move to the root from a parent that no longer exists, in
    // which case the move is dropped.
    Handle self = handle_, np = new_parent ? new_parent->handle() : Handle{};
    const bool to_root = new_parent == nullptr;
    e.QueueTreeChange([self, np, to_root] {
      Engine& en = Engine::Current();
      SceneObject* o = en.LookupObject(self);
      SceneObject* p = to_root ? nullptr : en.LookupObject(np);
      if (o && (to_root || p)) o->SetParent(p);
    });
    return;
  }
  if (new_parent == parent_) return;
  // The world pose is read before the links change, because SetPosition and SetRotation below turn
  // it into local values under the new parent. An object at (5, 0, 0) moved under an unrotated,
  // unscaled parent at (2, 0, 0) gets local position (3, 0, 0). Local scale is kept as it is.
  const Vec3 wp = position();
  const Quat wr = rotation();
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase, which would otherwise destroy this object in the
    // middle of its own method.
    self = std::move(*it);
    sib.erase(it);
  } else {
    self = scene_->Release(*this);
  }
  parent_ = new_parent;
  Touch();
  if (new_parent) {
    SetSceneRecursive(new_parent->scene_);
    new_parent->children_.push_back(std::move(self));
  } else {
    scene_->Adopt(std::move(self));
  }
  SetPosition(wp);
  SetRotation(wr);
  // A root has no parent to follow, so its scene's `live_` flag stands in for one.
  const bool parent_active = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live_);
  RefreshActive(parent_active);
  if (activeInHierarchy_) e.CreateComponents(*this);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool parent_active = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live_);
  const bool was = activeInHierarchy_;
  RefreshActive(parent_active);
  // Tested again after the walk, since a callback in RefreshActive may have switched the object
  // off.
  if (!was && activeInHierarchy_) Engine::Current().CreateComponents(*this);
}

void SceneObject::RefreshActive(bool parent_active) {
  const bool now = parent_active && activeSelf_;
  // An unchanged result ends the walk here, because nothing below can change either. When a parent
  // is activated, a child with `activeSelf_` false stays false and its subtree is skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& e = Engine::Current();
  // Only components that were created and are enabled really change between active-and-enabled
  // and not; disabled ones stay quiet. Components not yet created are left to CreateComponents.
  // A callback may flip this object again; the walk stops then, the newer change has run.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i)
    if (components_[i]->created_ && components_[i]->enabled_) e.OnActiveChanged(*components_[i], now);
  for (size_t i = 0; i < children_.size() && activeInHierarchy_ == now; ++i) children_[i]->RefreshActive(now);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

Mat4 SceneObject::localMatrix() const {
  // Translation times rotation times scale, put together directly: the same numbers as the
  // three matrix products, without the work of multiplying by identity rows.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  Mat4 m(1.0f);
  m[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
  m[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
  m[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
  m[3] = glm::vec4(localPosition_, 1.0f);
  return m;
}

// Returns the largest stamp from the root down to this object and rebuilds the matrix when that
// differs from the stamp it was built with. With own stamp 4, matrix stamp 4 and a parent now at
// 7, the result is 7, so the matrix is rebuilt. The parent is refreshed first because its cached
// matrix is read directly.
uint64_t SceneObject::RefreshWorldMatrix() const {
  const uint64_t above = parent_ ? parent_->RefreshWorldMatrix() : 0;
  const uint64_t stamp = std::max(stamp_, above);
  if (stamp != matrixStamp_) {
    worldMatrix_ = parent_ ? parent_->worldMatrix_ * localMatrix() : localMatrix();
    matrixStamp_ = stamp;
  }
  return stamp;
}

uint64_t SceneObject::RefreshWorldRotation() const {
  const uint64_t above = parent_ ? parent_->RefreshWorldRotation() : 0;
  const uint64_t stamp = std::max(stamp_, above);
  if (stamp != rotationStamp_) {
    // Built from rotations alone, so scale never enters; normalizing keeps rounding errors from
    // growing down the hierarchy.
    worldRotation_ = parent_ ? glm::normalize(parent_->worldRotation_ * localRotation_) : localRotation_;
    rotationStamp_ = stamp;
  }
  return stamp;
}

Mat4 SceneObject::worldMatrix() const {
  RefreshWorldMatrix();
  return worldMatrix_;
}

Vec3 SceneObject::position() const {
  // A root's local position is its world position; otherwise the parent's matrix is enough and
  // this object's own is not refreshed.
  if (!parent_) return localPosition_;
  parent_->RefreshWorldMatrix();
  return Vec3(parent_->worldMatrix_ * glm::vec4(localPosition_, 1.0f));
}

void SceneObject::SetPosition(const Vec3& world) {
  // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) becomes local (2, 0, 0).
  localPosition_ = parent_ ? Vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1.0f)) : world;
  Touch();
}

Quat SceneObject::rotation() const {
  RefreshWorldRotation();
  return worldRotation_;
}

void SceneObject::SetRotation(const Quat& world) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
  Touch();
}

void SceneObject::LookAt(const Vec3& target, const Vec3& up) { SetRotation(LookRotation(target - position(), up)); }

Component& SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.create) throw MissingError("component type '" + type.name + "' cannot be created");
  auto c = type.create();
  Component& ref = *c;
  // Set before Attach, which registers the component and may create it at once.
  ref.type_ = &type;
  Attach(std::move(c));
  return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  components_.push_back(std::move(c));
  Engine& e = Engine::Current();
  e.RegisterComponent(ref);
  // On an inactive object the component waits until SetActive or SetParent makes the object
  // active.
  if (activeInHierarchy_) e.CreateComponents(*this);
}

void SceneObject::ThrowMissingComponent(const char* type) {
  throw MissingError("object has no component " + ReadableTypeName(type));
}

void SceneObject::DontDestroyOnLoad() { Engine::Current().MarkPersistent(*this); }

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Roots are destroyed here, while the scene's other members still exist, since objects keep a
// pointer to their scene.
Scene::~Scene() { roots_.clear(); }

SceneObject& Scene::CreateObject(std::string name) {
  auto o = std::make_unique<SceneObject>(SceneObject::Key{}, std::move(name), this);
  SceneObject& ref = *o;
  roots_.push_back(std::move(o));
  if (live_) {
    ref.RefreshActive(true);
    if (ref.activeInHierarchy_) Engine::Current().CreateComponents(ref);
  }
  return ref;
}

// Unlike SceneObject::Find, an empty path does not stand for a starting object; it looks for a
// root with an empty name.
SceneObject* Scene::Find(std::string_view path) const {
  auto [first, rest] = SplitFirst(path);
  for (const auto& r : roots_)
    if (r->name() == first) return rest.empty() ? r.get() : r->Find(rest);
  return nullptr;
}

// Hands ownership to the caller; dropping the result destroys the object. A non-root throws before
// anything is changed.
std::unique_ptr<SceneObject> Scene::Release(SceneObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &root; });
  if (it == roots_.end()) throw EngineError("object '" + root.name() + "' is not a root of scene '" + name_ + "'");
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

// Points the whole subtree at this scene but leaves active flags alone; SetParent refreshes those
// afterwards.
void Scene::Adopt(std::unique_ptr<SceneObject> root) {
  root->parent_ = nullptr;
  root->Touch();
  root->SetSceneRecursive(this);
  roots_.push_back(std::move(root));
}

}  // namespace bw
