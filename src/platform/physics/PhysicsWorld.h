// PhysicsWorld: the game's collision layer. Static and kinematic colliders, trigger volumes that
// report when something enters them, ray casts, overlap tests and capsule push-out for the
// walking player. There is no rigid-body simulation: things move only when the game moves them.
// Built on Bullet's collision world; Bullet stays out of this header so users need only GLM.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Heightfield.h"

namespace bw::physics {

// Handle to a collider. A default-made id refers to nothing. Ids are never reused: once a
// collider is removed, every copy of its id is stale and the world throws when given one.
class ColliderId {
 public:
  constexpr ColliderId() = default;

  constexpr bool IsNull() const { return generation_ == 0; }
  constexpr uint32_t Index() const { return index_; }
  constexpr uint32_t Generation() const { return generation_; }

  friend constexpr auto operator<=>(const ColliderId&, const ColliderId&) = default;

 private:
  friend class PhysicsWorld;
  constexpr ColliderId(uint32_t index, uint32_t generation)
      : index_(index), generation_(generation) {}

  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Shapes are centred on the collider's position.
struct BoxShape {
  glm::vec3 half_extents{0.5f};
};
struct SphereShape {
  float radius = 0.5f;
};
// Upright along local Y. height is the full length from the bottom of the lower cap to the top
// of the upper one, so it must be at least 2 * radius.
struct CapsuleShape {
  float radius = 0.5f;
  float height = 2.0f;
};
// Terrain. The world copies the heights, so the Heightfield need not outlive the collider.
// The collider's position is where the heightfield's origin (centre of the grid, height 0) goes.
// Each grid cell collides as two flat triangles split from sample (i, j) to (i + 1, j + 1);
// inside a cell that can differ slightly from the bilinear Heightfield::HeightAt.
struct HeightfieldShape {
  const Heightfield* field = nullptr;
};
using ShapeDef = std::variant<BoxShape, SphereShape, CapsuleShape, HeightfieldShape>;

struct ColliderDef {
  ShapeDef shape = BoxShape{};
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Triggers block nothing and are skipped by queries unless asked for; they report what
  // enters them through UpdateContacts.
  bool is_trigger = false;
  // Only kinematic colliders may move after they are added.
  bool kinematic = false;
  // For a kinematic trigger with a box, sphere or capsule: UpdateContacts also reports what the
  // shape passed through on its way since the previous UpdateContacts, not only what it overlaps
  // at the end. A fast trigger (a bullet) then cannot step over a thin body between two frames.
  bool swept = false;
  std::string tag{};  // what the thing is made of or is, e.g. "Flesh", "Terrain", "Tree"
  uint64_t user_id = 0;  // the caller's own handle, handed back in hits
};

// Which colliders a query may see. By default every solid collider, no triggers.
struct QueryFilter {
  bool ignore_triggers = true;
  bool ignore_heightfields = false;
  bool ignore_kinematic = false;
  ColliderId ignore{};  // e.g. the shooter's own body; null ignores nothing
};

struct RayHit {
  ColliderId id{};
  uint64_t user_id = 0;
  std::string tag{};
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit length, facing back along the ray
  float distance = 0.0f;
};

// Something came into a trigger: reported once when the overlap begins.
struct ContactBegin {
  ColliderId trigger{};
  ColliderId other{};

  friend constexpr auto operator<=>(const ContactBegin&, const ContactBegin&) = default;
};

// One world per level. Not safe to use from several threads at once; a moved-from world may
// only be assigned to or destroyed.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;

  // Throws std::invalid_argument for shapes without volume, a null heightfield, a heightfield
  // trigger, non-finite transforms or a zero rotation.
  ColliderId AddCollider(const ColliderDef& def);
  // Throws std::out_of_range for a stale or null id (as does every call taking an id).
  void RemoveCollider(ColliderId id);

  bool Contains(ColliderId id) const;
  size_t Count() const;

  // Moves a kinematic collider; throws std::logic_error for a static one, whose broadphase
  // entry is allowed to settle as never moving.
  void SetTransform(ColliderId id, const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 Position(ColliderId id) const;
  glm::quat Rotation(ColliderId id) const;
  const std::string& Tag(ColliderId id) const;
  uint64_t UserId(ColliderId id) const;
  bool IsTrigger(ColliderId id) const;
  bool IsKinematic(ColliderId id) const;

  // Overlaps between a trigger and a solid collider that began since the previous call, sorted
  // by (trigger, other). An overlap that lasts is reported once; after it ends, a new entry
  // reports again. Overlaps between two triggers are not tracked. A swept trigger also reports
  // the solid colliders its shape touched on the straight path from its pose at the previous
  // call to its pose now, once, as if it had overlapped them on the way.
  std::vector<ContactBegin> UpdateContacts();

  // First collider along the ray within max_dist. dir need not be unit length but must not be
  // zero. A ray starting inside a convex shape does not report that shape.
  std::optional<RayHit> RayCast(const glm::vec3& from, const glm::vec3& dir, float max_dist,
                                const QueryFilter& filter = {}) const;

  // Every collider the sphere penetrates, sorted by id.
  std::vector<ColliderId> SphereOverlap(const glm::vec3& centre, float radius,
                                        const QueryFilter& filter = {}) const;

  // Pushes an upright capsule (same shape as CapsuleShape, centred on centre) out of the solid
  // colliders it penetrates and returns its new centre. Triggers never block. It tests again
  // after each push (a few rounds at most), so a capsule shoved off a rock into a tree ends up
  // clear of both; in a gap narrower than the capsule it stops somewhere inside the gap.
  glm::vec3 ResolveCapsule(const glm::vec3& centre, float radius, float height,
                           const QueryFilter& filter = {}) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bw::physics

template <>
struct std::hash<bw::physics::ColliderId> {
  size_t operator()(const bw::physics::ColliderId& id) const noexcept {
    return std::hash<uint64_t>{}((static_cast<uint64_t>(id.Generation()) << 32) | id.Index());
  }
};
