// PhysicsSystem: one physics world per engine and the frame step that runs it. Installing it on
// an engine registers a Physics-phase system that moves kinematic colliders to their objects and
// then reports newly begun trigger overlaps: OnTriggerEnter(other) reaches every enabled
// component of the trigger's object and of the other object, each call under the engine's
// CallSafely. The world lives as long as the engine's systems; colliders find it through the
// current engine and leave it quietly if it has gone first.
// Depends on: Engine, PhysicsWorld, Collider.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace bw {

class Engine;
class Collider;
class Terrain;

class PhysicsSystem : public std::enable_shared_from_this<PhysicsSystem> {
 public:
  PhysicsSystem() = default;
  ~PhysicsSystem();
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The system installed on `engine`, or nullptr.
  static PhysicsSystem* Of(const Engine& engine);
  // The system of the current engine, or nullptr when there is none or it has no physics.
  static PhysicsSystem* Current();

  physics::PhysicsWorld& world() { return world_; }
  const physics::PhysicsWorld& world() const { return world_; }

  // The collider component behind a world id, or nullptr.
  Collider* ColliderOf(physics::ColliderId id) const;
  // Moves every kinematic collider whose object moved since the last call.
  void SyncTransforms();
  // One physics step: SyncTransforms, then trigger reports.
  void Step(Engine& engine);

  // The newest enabled terrain, or nullptr.
  Terrain* ActiveTerrain() const;

 private:
  friend class Collider;
  friend class Terrain;
  friend PhysicsSystem& InstallPhysics(Engine& engine);
  void Added(Collider& c);
  void Removed(Collider& c);
  void TerrainEnabled(Terrain& t);
  void TerrainDisabled(Terrain& t);

  physics::PhysicsWorld world_;
  std::unordered_map<physics::ColliderId, Collider*> colliders_;
  std::vector<Collider*> kinematic_;
  std::vector<Terrain*> terrains_;  // in enabling order
  const Engine* engine_ = nullptr;
};

// Gives `engine` its physics world and step; a second call returns the same system.
PhysicsSystem& InstallPhysics(Engine& engine);

}  // namespace bw
