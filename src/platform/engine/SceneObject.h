// SceneObject: a node of the scene tree with a name, a tag, an active flag, a transform,
// children and components.
//
// Ownership: a Scene owns its root objects; an object owns its children and its components.
// Objects are only made through Scene::CreateObject or SceneObject::CreateChild and only freed by
// Destroy, which waits for the end of the frame. While the engine walks the tree, changes to its
// shape (new children, new parents) are queued and applied at the end of the frame.
// Depends on: Component, Handle, Math, Ref, Errors.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace bw {

class Scene;
struct TypeInfo;

class SceneObject {
  // Only scenes and objects make objects; the key keeps the constructor usable by make_unique.
  struct Key {
    explicit Key() = default;
  };

 public:
  SceneObject(Key, std::string name, Scene* scene);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  Handle handle() const { return handle_; }
  Scene* scene() const { return scene_; }

  // ---- Hierarchy ----
  SceneObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child i; throws IndexOutOfRangeError when there is none.
  SceneObject& child(long long i) const;
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // A descendant by relative path "A/B/C"; nullptr when there is none. "" is this object.
  SceneObject* Find(std::string_view path) const;
  // Full path from the scene root, "Canvas/PausePanel".
  std::string path() const;
  SceneObject& CreateChild(std::string name);
  // Moves this object under `new_parent` (nullptr: to the scene root), keeping its world pose.
  void SetParent(SceneObject* new_parent);

  // ---- Activation ----
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // ---- Transform ----
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& deg) {
    localRotation_ = QuatFromEuler(deg);
    Touch();
  }

  Mat4 localMatrix() const;
  Mat4 worldMatrix() const;
  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& world_deg) { SetRotation(QuatFromEuler(world_deg)); }
  Vec3 forward() const { return Forward(rotation()); }
  Vec3 up() const { return Up(rotation()); }
  Vec3 right() const { return Right(rotation()); }
  // Turns the object by Euler angles (degrees) about its own axes.
  void RotateSelf(const Vec3& deg) {
    localRotation_ = glm::normalize(localRotation_ * QuatFromEuler(deg));
    Touch();
  }
  // Grows whenever the transform of this object or of an ancestor changes, or the object moves
  // to another parent: an unchanged stamp means an unchanged world transform, so a follower
  // (a collider) can skip working the transform out again.
  uint64_t transformStamp() const {
    uint64_t s = stamp_;
    for (const SceneObject* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    return s;
  }
  // Turns the object so that its forward points at `target` with `up` as up.
  void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

  // ---- Components ----
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Like GetComponent, but a missing component throws MissingError.
  template <class T>
  T& RequireComponent() const {
    if (T* t = GetComponent<T>()) return *t;
    ThrowMissingComponent(typeid(T).name());
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Components below this object (itself included), depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren() const {
    std::vector<T*> out;
    CollectInChildren<T>(out);
    return out;
  }
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // Adds a component made by a registered type's factory.
  Component& AddComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // ---- Lifetime ----
  bool destroyPending() const { return destroyPending_; }
  // Marks the root of this object to survive scene loads (moved to the persistent scene).
  void DontDestroyOnLoad();

 private:
  friend class Scene;
  friend class Engine;
  friend class SceneBuilder;

  void Attach(std::unique_ptr<Component> c);
  [[noreturn]] static void ThrowMissingComponent(const char* type);
  void RefreshActive(bool parent_active);
  void SetSceneRecursive(Scene* scene);
  template <class T>
  void CollectInChildren(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->CollectInChildren<T>(out);
  }

  // The fields read every frame for every moving object come first, so a walk over many objects
  // (colliders following their animals, the update walk) touches as few cache lines as it can.
  SceneObject* parent_ = nullptr;
  // Stamps come from one counter for every object, so a later change always has a higher one.
  void Touch() { stamp_ = ++lastStamp_; }
  inline static uint64_t lastStamp_ = 0;
  uint64_t stamp_ = 0;
  // The world matrix and rotation as last worked out, each with the transform stamp it was
  // worked out at: many readers a frame (the colliders of an animal and of its hit zones, the
  // renderer) then share one computation per object, and the cached value is the very one a
  // fresh computation would give. Both bring the parent's cache up to date first and return
  // the transform stamp.
  static constexpr uint64_t kNoStamp = ~uint64_t{0};
  uint64_t RefreshWorldMatrix() const;
  uint64_t RefreshWorldRotation() const;
  mutable uint64_t matrixStamp_ = kNoStamp;
  mutable uint64_t rotationStamp_ = kNoStamp;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true only once attached under an active, live scene
  bool destroyPending_ = false;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Mat4 worldMatrix_{1.0f};

  std::string name_;
  std::string tag_ = "Untagged";
  Handle handle_{};
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A scene: a named list of root objects. The engine holds the current scene and the persistent
// scene of objects that survive loads.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  const std::string& name() const { return name_; }
  SceneObject& CreateObject(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Object by full path "A/B/C"; nullptr when there is none.
  SceneObject* Find(std::string_view path) const;
  // True once the scene is the current or persistent scene (its objects run).
  bool live() const { return live_; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class SceneBuilder;
  std::unique_ptr<SceneObject> Release(SceneObject& root);
  void Adopt(std::unique_ptr<SceneObject> root);
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool live_ = false;
};

}  // namespace bw
