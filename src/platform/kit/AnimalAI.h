// AnimalAI: a grazing, wandering animal that grows alert when the player comes close and flees
// from a nearby shot, a wound or a player that keeps coming. Each species sets its speeds and
// wariness in scene data; a seed makes every choice repeat exactly. It keeps within roamRadius
// of its home (its starting place unless `home` is given), stands on the level's terrain, faces
// where it goes (its forward, -Z) and plays "Idle", "Walk" or "Run" on the model's animator
// (the first child's, else its own). Death animations are left to the damage routine and the
// game.
// Depends on: engine Component, Animator; Terrain; FirstPersonController; KitRandom.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/kit/KitRandom.h"

namespace bw {
class TypeRegistry;
class Animator;
}  // namespace bw

namespace bw::kit {

class AnimalAI : public Component {
 public:
  static void Register(TypeRegistry& r);

  enum class State { Graze, Wander, Alert, Flee };

  // Scene data.
  int32_t seed = 1;
  float walkSpeed = 1.2f;
  float runSpeed = 7.0f;
  float wariness = 0.5f;         // 0 calm .. 1 skittish: how far it notices and how soon it runs
  float noticeDistance = 40.0f;  // the distance at which a fully wary animal notices the player
  float roamRadius = 40.0f;
  bool useStartAsHome = true;
  Vec3 home{0.0f};
  ObjectRef player;              // unassigned: the walking player of the scene
  Ref<Animator> animator;        // unassigned: the first child's animator

  void OnStart() override;
  void OnUpdate() override;

  State state() const { return state_; }
  // A shot was heard from `from`: the animal runs from it.
  void HearShot(const Vec3& from);
  // The creature was hurt: it flinches and runs from the player.
  void OnHurt();
  // Stands still in its idle pose (death).
  void Stop();

 private:
  void Enter(State s, float duration);
  void PlayFor(State s);
  Animator* ModelAnimator();
  SceneObject* Player();
  void Step(const Vec3& dir, float speed, float dt);
  Vec3 RandomPointAtHome();

  KitRandom rng_;
  State state_ = State::Graze;
  float timer_ = 0.0f;
  float flinch_ = 0.0f;
  float playerSearch_ = 0.0f;
  Vec3 target_{0.0f};
  Vec3 threat_{0.0f};
  ObjectRef foundPlayer_;
  bool seeded_ = false;
};

}  // namespace bw::kit
