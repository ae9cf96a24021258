// AnimalSpecies: the huntable species and the body plan each one is built and posed from
// (sizes of body, legs, neck, head and tail; joint positions; coat colours; extras such as
// antlers or tusks). Shared by AnimalModel (meshes) and AnimalPose (animation). GLM only.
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

// The skeleton every species shares. Parts are drawn with the transforms AnimalPose returns.
enum class AnimalPart : std::size_t { Body, Neck, Head, LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight, Tail };
inline constexpr std::size_t kAnimalPartCount = 8;

enum class Headgear { None, Antlers, PalmateAntlers, Tusks, LongEars };

// Metres; the animal faces +Z with its feet on y = 0 and its body centred over the origin.
struct BodyPlan {
  glm::vec3 body;      // body ellipsoid radii (x width, y height, z length)
  float legLength;     // hip to ground
  float legThickness;  // upper-leg radius
  float neckLength, neckThickness, neckTilt;  // tilt: degrees forward from vertical when walking
  glm::vec3 head;      // head ellipsoid radii
  float snoutLength;
  float tailLength, tailThickness;
  float earLength;
  Headgear headgear;
  glm::vec3 coat, belly, legs, nose;
  float stride;  // walking cycles per second
};

const BodyPlan& PlanFor(Species species);
std::string_view SpeciesName(Species species);
// "deer", "boar", ... ; throws std::invalid_argument for unknown names.
Species ParseSpecies(std::string_view name);

// Joint positions in the animal's root space, derived from the plan.
glm::vec3 BodyCentre(const BodyPlan& plan);
glm::vec3 LegJoint(const BodyPlan& plan, AnimalPart leg);
glm::vec3 NeckJoint(const BodyPlan& plan);
glm::vec3 TailJoint(const BodyPlan& plan);

}  // namespace bw::render::models
