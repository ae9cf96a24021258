// Collider: the base of every component that puts its object into the engine's physics world.
// A collider enters the world when its object is active and the component enabled, and leaves it
// when either turns off or the object is destroyed. Its tag is the object's tag. Static
// colliders stay where they were placed; kinematic ones follow their object every frame.
// Triggers block nothing and tell the components of both objects when an overlap begins.
// Depends on: engine Component and Math, PhysicsWorld.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace bw {

class TypeRegistry;
class PhysicsSystem;

class Collider : public Component {
 public:
  static void Register(TypeRegistry& r);
  ~Collider() override;

  // Scene data, read when the collider enters the world.
  bool isTrigger = false;
  bool kinematic = false;
  // A kinematic trigger that also reports what it passed through between two physics steps
  // (a fast bullet); see ColliderDef::swept.
  bool sweep = false;
  Vec3 center{0.0f};  // offset of the shape in the object's local space

  const std::string& tag() const;
  bool inWorld() const { return !id_.IsNull(); }
  physics::ColliderId id() const { return id_; }
  // Where the shape stands now, from the object's transform.
  Vec3 ShapePosition() const;
  Quat ShapeRotation() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Takes the collider out of the world and puts it back with the current scene data and pose
  // (after its fields or its object's scale changed).
  void Rebuild();

 protected:
  virtual physics::ShapeDef MakeShape() const = 0;
  // The shape's own turn inside the object (a capsule lying along X or Z).
  virtual Quat LocalShapeRotation() const { return Quat(1, 0, 0, 0); }
  // The largest scale of the object, for shapes that cannot stretch unevenly.
  float UniformScale() const;
  Vec3 WorldScale() const;

 private:
  friend class PhysicsSystem;
  void Enter();
  void Leave();
  // Moves a kinematic collider to its object when the object moved. `sys` is the system the
  // collider entered, which calls this for its kinematic colliders.
  void Follow(PhysicsSystem& sys);

  std::weak_ptr<PhysicsSystem> system_;
  physics::ColliderId id_{};
  Vec3 lastPosition_{0.0f};
  Quat lastRotation_{1, 0, 0, 0};
  uint64_t followedStamp_ = 0;  // the object's transform stamp when the shape was last placed
  size_t kinematicIndex_ = static_cast<size_t>(-1);
};

}  // namespace bw
