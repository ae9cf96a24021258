// The per-engine physics world and its frame step. Depends on: Engine, Collider, Terrain.
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Terrain.h"

namespace bw {

namespace {

// Engines do not carry user data, so each engine's system is found here. Entries are weak: the
// engine's own system list keeps the world alive.
std::unordered_map<const Engine*, std::weak_ptr<PhysicsSystem>>& Installed() {
  static std::unordered_map<const Engine*, std::weak_ptr<PhysicsSystem>> map;
  return map;
}

// The last answer of PhysicsSystem::Of: animals ask for the ground every frame. A system clears
// it when it dies, so it never names a freed one.
struct LastFound {
  const Engine* engine = nullptr;
  PhysicsSystem* system = nullptr;
};
LastFound& Last() {
  static LastFound last;
  return last;
}

// Tells every enabled component of `object` that `other` touched it.
void Notify(Engine& engine, SceneObject& object, Collider& other) {
  std::vector<Component*> targets;
  targets.reserve(object.components().size());
  for (const auto& c : object.components()) targets.push_back(c.get());
  for (Component* c : targets)
    if (c->created() && c->isActiveAndEnabled()) engine.CallSafely(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
}

}  // namespace

PhysicsSystem::~PhysicsSystem() {
  if (Last().system == this) Last() = {};
  auto& map = Installed();
  auto it = map.find(engine_);
  if (it != map.end() && it->second.expired()) map.erase(it);
}

PhysicsSystem* PhysicsSystem::Of(const Engine& engine) {
  if (Last().engine == &engine) return Last().system;
  auto& map = Installed();
  auto it = map.find(&engine);
  if (it == map.end()) return nullptr;
  PhysicsSystem* sys = it->second.lock().get();
  if (sys) Last() = {&engine, sys};
  return sys;
}

PhysicsSystem* PhysicsSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? Of(*e) : nullptr;
}

PhysicsSystem& InstallPhysics(Engine& engine) {
  if (PhysicsSystem* existing = PhysicsSystem::Of(engine)) return *existing;
  auto sys = std::make_shared<PhysicsSystem>();
  sys->engine_ = &engine;
  Installed()[&engine] = sys;
  engine.AddSystem(SystemPhase::Physics, [sys, &engine] { sys->Step(engine); });
  return *sys;
}

Collider* PhysicsSystem::ColliderOf(physics::ColliderId id) const {
  auto it = colliders_.find(id);
  return it == colliders_.end() ? nullptr : it->second;
}

void PhysicsSystem::Added(Collider& c) {
  colliders_[c.id()] = &c;
  if (c.kinematic) {
    c.kinematicIndex_ = kinematic_.size();
    kinematic_.push_back(&c);
  }
}

void PhysicsSystem::Removed(Collider& c) {
  colliders_.erase(c.id());
  if (c.kinematicIndex_ < kinematic_.size() && kinematic_[c.kinematicIndex_] == &c) {
    Collider* last = kinematic_.back();
    kinematic_[c.kinematicIndex_] = last;
    last->kinematicIndex_ = c.kinematicIndex_;
    kinematic_.pop_back();
  }
  c.kinematicIndex_ = static_cast<size_t>(-1);
}

void PhysicsSystem::TerrainEnabled(Terrain& t) {
  TerrainDisabled(t);
  terrains_.push_back(&t);
}

void PhysicsSystem::TerrainDisabled(Terrain& t) { std::erase(terrains_, &t); }

Terrain* PhysicsSystem::ActiveTerrain() const { return terrains_.empty() ? nullptr : terrains_.back(); }

void PhysicsSystem::SyncTransforms() {
  for (Collider* c : kinematic_) c->Follow(*this);
}

void PhysicsSystem::Step(Engine& engine) {
  SyncTransforms();
  for (const physics::ContactBegin& contact : world_.UpdateContacts()) {
    // Look both up again for each contact: an earlier report may have switched one off.
    Collider* trigger = ColliderOf(contact.trigger);
    Collider* other = ColliderOf(contact.other);
    if (!trigger || !other) continue;
    Notify(engine, trigger->gameObject(), *other);
    trigger = ColliderOf(contact.trigger);
    other = ColliderOf(contact.other);
    if (!trigger || !other) continue;
    Notify(engine, other->gameObject(), *trigger);
  }
}

}  // namespace bw
