// AnimalSpecies: the huntable species and the body plan each one is built and animated from: a
// handful of sizes (hip and shoulder height, body length and girth, neck, head, muzzle, ears,
// tail, leg thickness), the headgear that sets a silhouette apart (antlers, a moose's palms,
// tusks) and the coat colours of its pattern. Shared by AnimalRig (the skeleton), AnimalBody
// (the skinned mesh) and AnimalMotion (the poses). GLM only.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include <glm/glm.hpp>

namespace bw::render::models {

enum class Species { Deer, Boar, Wolf, Bear, Fox, Moose, Rabbit };
inline constexpr std::array<Species, 7> kAllSpecies{Species::Deer, Species::Boar, Species::Wolf,
                                                    Species::Bear, Species::Fox, Species::Moose,
                                                    Species::Rabbit};

enum class Headgear { None, Antlers, PalmateAntlers, Tusks };
// How the feet meet the ground: hooves on tiptoe, paws on the toes, or the whole sole (bears).
enum class FootKind { Hoof, Paw, Sole };

// Metres and degrees; the animal faces +Z with its feet on y = 0, left is -X.
struct BodyPlan {
  float hipHeight;       // ground to the hip joint
  float shoulderHeight;  // ground to the shoulder joint
  float bodyLength;      // hip joint to shoulder joint
  float hipGirth;        // half-height of the body over the hips
  float chestGirth;      // half-height of the chest
  float width;           // half-width of the body at its widest
  float hump;            // extra height over the shoulders (bears, moose)
  float neckLength, neckGirth, neckRaise;  // raise: degrees above horizontal, standing
  float headLength, headGirth;             // skull, behind the muzzle
  float muzzleLength, muzzleGirth;
  float earLength, earWidth;
  float tailLength, tailGirth, tailDroop;  // droop: degrees below the back line
  bool bushyTail;
  float thigh, shin;  // leg radii at the top and at the ankle
  FootKind feet;
  Headgear headgear;
  // Coat pattern: a darker back over the flank colour, a lighter belly, legs, the face mask,
  // the nose, and a marking (a deer's rump, a fox's chest and tail tip).
  glm::vec3 back, flank, belly, legs, face, nose, marking;
  float farSize() const { return glm::max(shoulderHeight + neckLength, bodyLength + headLength); }
};

const BodyPlan& PlanFor(Species species);
std::string_view SpeciesName(Species species);
// "deer", "boar", ... ; throws std::invalid_argument for unknown names.
Species ParseSpecies(std::string_view name);

}  // namespace bw::render::models
