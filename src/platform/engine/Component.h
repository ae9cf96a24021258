// Component: the base of every behaviour attached to a scene object.
//
// Lifecycle, as the engine runs it (see Engine.h for the frame order):
//  - OnCreate: once, when the object is first active in the hierarchy (at scene activation for
//    objects that start active, at first activation otherwise), after every reference field of
//    the scene has been assigned.
//  - OnStart: once, before the first frame in which the component is enabled and its object is
//    active in the hierarchy.
//  - OnUpdate: every frame while started, enabled and active in the hierarchy. The default
//    tells the engine that the class has no per-frame work, and the engine stops calling it, so
//    an override never calls Component::OnUpdate().
//  - OnTriggerEnter: when a trigger overlap with another collider begins (physics step).
//  - OnFocus: when the app gains or loses focus, for created, enabled, active components.
//  - OnEnable / OnDisable: when enabled-and-active turns on or off after creation.
//  - OnDestroy: when the object is really freed, at the end of the frame that destroyed it.
// A fault that escapes a callback is caught by the engine and logged with the callback's name.
// Depends on: Handle, Ref.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Handle.h"

namespace bw {

class SceneObject;
class Collider;
class Routine;
struct TypeInfo;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& gameObject() const { return *owner_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The registered type (nullptr for a component type that was never registered).
  const TypeInfo* type() const { return type_; }
  std::string typeName() const;
  Handle handle() const { return handle_; }
  // Creation order across the whole run: the newest component has the largest number.
  uint64_t sequence() const { return sequence_; }
  bool created() const { return created_; }
  bool started() const { return started_; }

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnUpdate() { updates_ = false; }
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnFocus(bool focused) { (void)focused; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Calls this component's operation `operation` (by its registered name) after `seconds` of
  // scaled time. Throws MissingError when the type has no such operation. The call is dropped if
  // the component is destroyed first, which includes its scene being replaced.
  void Invoke(std::string_view operation, double seconds);

  // Runs `routine` now up to its first wait; the engine resumes it afterwards. The routine ends
  // with this component.
  void StartRoutine(Routine routine);

  // Destroys `object` with its children and components at the end of the frame.
  static void Destroy(SceneObject& object);

 private:
  friend class SceneObject;
  friend class Engine;
  friend class SceneBuilder;
  SceneObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  Handle handle_{};
  uint64_t sequence_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool updates_ = true;  // false once the default OnUpdate ran: nothing to call each frame
  size_t updateIndex_ = static_cast<size_t>(-1);
  size_t updatingIndex_ = static_cast<size_t>(-1);
};

}  // namespace bw
