// Palette: the game's shared colours, so terrain, plants and animals sit together.
#pragma once

#include <glm/glm.hpp>

namespace bw::render::models::palette {

// Holds the base colours as RGB constants with channels from 0 to 1, plus a blend for mixing them.
// Model builders scale a constant to shade it, as with kGrass * 0.7f at a blade's root, so
// changing one value shifts every tint derived from it.
inline constexpr glm::vec3 kGrass{0.34f, 0.54f, 0.22f};
inline constexpr glm::vec3 kGrassDry{0.56f, 0.58f, 0.28f};
inline constexpr glm::vec3 kDirt{0.47f, 0.36f, 0.24f};
inline constexpr glm::vec3 kRock{0.52f, 0.50f, 0.47f};
inline constexpr glm::vec3 kRockDark{0.38f, 0.37f, 0.36f};
inline constexpr glm::vec3 kSnow{0.94f, 0.95f, 0.98f};
inline constexpr glm::vec3 kBark{0.36f, 0.25f, 0.16f};
inline constexpr glm::vec3 kBarkLight{0.55f, 0.50f, 0.42f};
inline constexpr glm::vec3 kNeedles{0.16f, 0.36f, 0.20f};
inline constexpr glm::vec3 kNeedlesLight{0.22f, 0.45f, 0.24f};
inline constexpr glm::vec3 kLeaves{0.33f, 0.56f, 0.20f};
inline constexpr glm::vec3 kLeavesLight{0.48f, 0.66f, 0.25f};
inline constexpr glm::vec3 kWater{0.20f, 0.42f, 0.55f};
inline constexpr glm::vec3 kWalnut{0.42f, 0.24f, 0.12f};
inline constexpr glm::vec3 kWalnutDark{0.28f, 0.15f, 0.08f};
// Shared by the rifles' barrels and scope tubes, so a change here shows on both.
inline constexpr glm::vec3 kBlued{0.13f, 0.14f, 0.16f};
inline constexpr glm::vec3 kSynthetic{0.20f, 0.21f, 0.19f};
inline constexpr glm::vec3 kOlive{0.33f, 0.36f, 0.24f};
inline constexpr glm::vec3 kSteel{0.55f, 0.56f, 0.58f};
inline constexpr glm::vec3 kBrass{0.78f, 0.62f, 0.28f};
inline constexpr glm::vec3 kCopper{0.72f, 0.42f, 0.24f};
inline constexpr glm::vec3 kBlood{0.55f, 0.03f, 0.03f};

// Linear blend, clamped so callers can pass any weight.
inline glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
  // Weight 0 gives a and 1 gives b; kRock towards kDirt at 0.4 has red 0.52 * 0.6 + 0.47 * 0.4 =
  // 0.50.
  return glm::mix(a, b, glm::clamp(t, 0.0f, 1.0f));
}

}  // namespace bw::render::models::palette
