// AnimalMotion: procedural animation of the animal rig. The game's animator states map onto it:
//   "Walk"      a four-beat walk (hind left, fore left, hind right, fore right)
//   "Run"       a trot at moderate speed, a gallop when fast (chosen from the ground speed)
//   "Idle"      grazing: head down cropping, lifting now and then to chew and look about
//   "Idle_2"    alert: head high, ears forward, tail up, standing square
//   "EnemyDie"  the legs buckle and the body topples onto its left side under gravity, bounces
//               a little and comes to rest lying on the ground
// Feet are placed by leg inverse kinematics: in a gait each foot stays planted while the body
// passes over it, at a cycle rate worked out from the ground speed so that feet never slide.
// Deterministic: the same inputs always give the same pose.
// Depends on AnimalRig, AnimalBody (a coarse copy of the mesh finds the ground when lying) and
// Skinning.
#pragma once

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/Skinning.h"
#include "platform/render/models/AnimalRig.h"
#include "platform/render/models/AnimalSpecies.h"

namespace bw::render::models {

enum class AnimalState { Walk, Run, Idle, IdleAlert, Die };
// Names as the game's animation data uses them; throws std::invalid_argument otherwise.
AnimalState ParseAnimalState(std::string_view name);
std::string_view AnimalStateName(AnimalState state);

enum class Gait { Stand, Walk, Trot, Gallop };

// The cycle a moving animal's legs run at ground speed `speed` (m/s).
struct GaitCycle {
  Gait gait = Gait::Stand;
  float rate = 0.0f;    // cycles per second
  float stance = 0.0f;  // share of a cycle each foot spends on the ground
  float sweep = 0.0f;   // metres a planted foot travels backwards under the body
  float crouch = 0.0f;  // metres the body is carried lower than standing
};

struct AnimalPose {
  std::array<glm::mat4, kBoneCount> global{};  // bone frames in root space
  std::array<glm::mat4, kBoneCount> skin{};    // global times inverse bind, for SkinMesh
};

class AnimalMotion {
 public:
  explicit AnimalMotion(Species species);

  // A moving state's gait at `speed`; speeds at or below 0 take the state's usual speed.
  GaitCycle CycleFor(AnimalState state, float speed) const;
  // `time` is seconds in the state; `phase` is the gait cycle position (cycles, any real) for
  // Walk and Run, which a caller whose speed varies integrates from CycleFor(..).rate; a
  // negative phase takes time * rate.
  AnimalPose Pose(AnimalState state, float time, float speed, float phase = -1.0f) const;
  // Where a leg's ground contact is in root space.
  glm::vec3 ToePosition(const AnimalPose& pose, Leg leg) const;
  const Skeleton& skeleton() const { return skeleton_; }
  // Seconds from the start of "EnemyDie" until the body lies still.
  static constexpr float kDieSettle = 1.8f;

 private:
  struct Angles;
  // Returns by how much the furthest planted foot fell short of its target (0 when all reach).
  float Solve(const Angles& a, AnimalPose& out, const std::array<glm::vec3, 4>& toes,
              const std::array<float, 4>& flex, bool ik) const;
  float Reach(Leg leg, float crouch) const;

  Species species_;
  const BodyPlan& plan_;
  Skeleton skeleton_;
  SkinnedMesh probe_;   // the far mesh, skinned to find the ground under a lying body
  float grazeNeck_ = 0.0f, grazeHead_ = 12.0f;  // neck and head pitch that bring the nose to the grass
};

}  // namespace bw::render::models
