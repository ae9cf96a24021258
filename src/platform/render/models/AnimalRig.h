// AnimalRig: the skeleton every species shares, placed from its body plan. Bones are joints
// with a parent; in the bind pose no bone is rotated, so a bone's bind frame is a translation
// to its joint. Legs are three segments (upper, lower, foot) from the hip or shoulder to the
// ground contact. Depends on AnimalSpecies and GLM.
#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/render/models/AnimalSpecies.h"

namespace bw::render::models {

enum class Bone : std::size_t {
  Root, Hips, Spine, Chest, Neck, Head, EarLeft, EarRight, Tail1, Tail2,
  FrontLeftUpper, FrontLeftLower, FrontLeftFoot,
  FrontRightUpper, FrontRightLower, FrontRightFoot,
  HindLeftUpper, HindLeftLower, HindLeftFoot,
  HindRightUpper, HindRightLower, HindRightFoot,
};
inline constexpr std::size_t kBoneCount = 22;
inline constexpr std::size_t B(Bone b) { return static_cast<std::size_t>(b); }

// Legs in the order front left, front right, hind left, hind right.
enum class Leg { FrontLeft, FrontRight, HindLeft, HindRight };
inline constexpr std::array<Leg, 4> kAllLegs{Leg::FrontLeft, Leg::FrontRight, Leg::HindLeft, Leg::HindRight};
inline constexpr Bone LegBone(Leg leg, int segment) {
  return static_cast<Bone>(B(Bone::FrontLeftUpper) + static_cast<std::size_t>(leg) * 3 + static_cast<std::size_t>(segment));
}
inline constexpr bool IsFront(Leg l) { return l == Leg::FrontLeft || l == Leg::FrontRight; }
inline constexpr bool IsLeft(Leg l) { return l == Leg::FrontLeft || l == Leg::HindLeft; }

struct Skeleton {
  std::array<int, kBoneCount> parent{};          // -1 for the root
  std::array<glm::vec3, kBoneCount> joint{};     // bind-pose joint positions, root space
  // Each leg's ground contact in the bind pose (the end of its foot segment).
  std::array<glm::vec3, 4> toe{};
  glm::vec3 noseTip{0.0f};                       // end of the muzzle, bind pose
  glm::vec3 tailTip{0.0f};
};

Skeleton BuildSkeleton(const BodyPlan& plan);

}  // namespace bw::render::models
