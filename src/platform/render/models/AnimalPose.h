// AnimalPose: the part transforms for a species in a named animation state at a time, as plain
// matrices so any renderer (this one, a later scene graph, tests) can use them. Deterministic:
// the same (species, state, time) always gives the same pose.
//   "Walk"      four-beat walk, cycling at the species' stride rate
//   "Run"       gallop with the head stretched forward
//   "Idle"      relaxed grazing / sniffing with a slow head bob and tail swish
//   "Idle_2"    alert: head high, looking about, standing square
//   "EnemyDie"  legs buckle and the animal falls onto its side over about one second, then lies
#pragma once

#include <optional>

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/models/AnimalSpecies.h"

namespace bw::render::models {

enum class AnimalState { Walk, Run, Idle, IdleAlert, Die };
inline constexpr float kDieDuration = 1.0f;

using AnimalPartTransforms = std::array<glm::mat4, kAnimalPartCount>;

// Names as the game's animation data uses them; throws std::invalid_argument otherwise.
AnimalState ParseAnimalState(std::string_view name);
// The same without throwing: nullopt for a name the poses do not know.
std::optional<AnimalState> FindAnimalState(std::string_view name);
std::string_view AnimalStateName(AnimalState state);

// Transforms from each part's local space to the animal's root space (feet on y = 0, facing +Z).
AnimalPartTransforms AnimalPose(Species species, AnimalState state, float time);
AnimalPartTransforms AnimalPose(Species species, std::string_view state, float time);

}  // namespace bw::render::models
