// Body plans. Proportions are eyeballed from the real animals, then nudged so each species
// reads clearly at hunting distance (antlers, humps, long ears).
#include "platform/render/models/AnimalSpecies.h"

#include <stdexcept>
#include <string>

namespace bw::render::models {
namespace {

//                     body radii          leg   legR   neck  neckR tilt  head radii            snout tail  tailR ear   gear
const BodyPlan kDeer{{0.24f, 0.30f, 0.70f}, 0.78f, 0.055f, 0.50f, 0.10f, 35.0f, {0.11f, 0.12f, 0.20f}, 0.10f, 0.14f, 0.04f, 0.14f,
                     Headgear::Antlers, {0.55f, 0.38f, 0.22f}, {0.82f, 0.72f, 0.58f}, {0.35f, 0.24f, 0.15f}, {0.12f, 0.10f, 0.09f}, 1.5f};
const BodyPlan kBoar{{0.28f, 0.34f, 0.62f}, 0.40f, 0.065f, 0.18f, 0.20f, 70.0f, {0.17f, 0.19f, 0.26f}, 0.16f, 0.18f, 0.025f, 0.09f,
                     Headgear::Tusks, {0.30f, 0.24f, 0.20f}, {0.38f, 0.31f, 0.26f}, {0.18f, 0.15f, 0.13f}, {0.55f, 0.40f, 0.38f}, 2.0f};
const BodyPlan kWolf{{0.20f, 0.26f, 0.58f}, 0.58f, 0.045f, 0.28f, 0.12f, 55.0f, {0.11f, 0.12f, 0.16f}, 0.14f, 0.42f, 0.06f, 0.09f,
                     Headgear::None, {0.50f, 0.50f, 0.50f}, {0.78f, 0.76f, 0.72f}, {0.40f, 0.39f, 0.38f}, {0.08f, 0.08f, 0.08f}, 1.7f};
const BodyPlan kBear{{0.45f, 0.50f, 0.90f}, 0.62f, 0.12f, 0.30f, 0.24f, 62.0f, {0.21f, 0.21f, 0.25f}, 0.14f, 0.10f, 0.06f, 0.07f,
                     Headgear::None, {0.34f, 0.23f, 0.15f}, {0.40f, 0.28f, 0.19f}, {0.25f, 0.17f, 0.11f}, {0.12f, 0.10f, 0.09f}, 1.1f};
const BodyPlan kFox{{0.12f, 0.15f, 0.34f}, 0.30f, 0.028f, 0.16f, 0.07f, 50.0f, {0.07f, 0.075f, 0.10f}, 0.09f, 0.40f, 0.07f, 0.08f,
                    Headgear::None, {0.82f, 0.42f, 0.16f}, {0.95f, 0.92f, 0.86f}, {0.18f, 0.12f, 0.08f}, {0.10f, 0.08f, 0.07f}, 2.2f};
const BodyPlan kMoose{{0.40f, 0.48f, 1.05f}, 1.10f, 0.08f, 0.55f, 0.17f, 50.0f, {0.16f, 0.18f, 0.34f}, 0.18f, 0.10f, 0.05f, 0.16f,
                      Headgear::PalmateAntlers, {0.26f, 0.18f, 0.12f}, {0.32f, 0.24f, 0.17f}, {0.55f, 0.48f, 0.40f}, {0.20f, 0.15f, 0.12f}, 1.1f};
const BodyPlan kRabbit{{0.09f, 0.11f, 0.16f}, 0.10f, 0.025f, 0.05f, 0.06f, 30.0f, {0.06f, 0.06f, 0.075f}, 0.03f, 0.05f, 0.04f, 0.13f,
                       Headgear::LongEars, {0.58f, 0.50f, 0.40f}, {0.90f, 0.86f, 0.80f}, {0.50f, 0.43f, 0.35f}, {0.75f, 0.50f, 0.50f}, 2.6f};

}  // namespace

const BodyPlan& PlanFor(Species s) {
  switch (s) {
    case Species::Deer: return kDeer;
    case Species::Boar: return kBoar;
    case Species::Wolf: return kWolf;
    case Species::Bear: return kBear;
    case Species::Fox: return kFox;
    case Species::Moose: return kMoose;
    case Species::Rabbit: return kRabbit;
  }
  throw std::invalid_argument("PlanFor: unknown species");
}

std::string_view SpeciesName(Species s) {
  switch (s) {
    case Species::Deer: return "deer";
    case Species::Boar: return "boar";
    case Species::Wolf: return "wolf";
    case Species::Bear: return "bear";
    case Species::Fox: return "fox";
    case Species::Moose: return "moose";
    case Species::Rabbit: return "rabbit";
  }
  throw std::invalid_argument("SpeciesName: unknown species");
}

Species ParseSpecies(std::string_view name) {
  for (Species s : kAllSpecies) {
    if (SpeciesName(s) == name) return s;
  }
  throw std::invalid_argument("Unknown species: " + std::string(name));
}

glm::vec3 BodyCentre(const BodyPlan& p) { return {0.0f, p.legLength + p.body.y * 0.55f, 0.0f}; }

glm::vec3 LegJoint(const BodyPlan& p, AnimalPart leg) {
  const bool front = leg == AnimalPart::LegFrontLeft || leg == AnimalPart::LegFrontRight;
  const bool left = leg == AnimalPart::LegFrontLeft || leg == AnimalPart::LegBackLeft;
  // Left is -X when facing +Z with +Y up.
  return {(left ? -1.0f : 1.0f) * p.body.x * 0.55f, p.legLength,
          (front ? 1.0f : -1.0f) * p.body.z * 0.62f};
}

glm::vec3 NeckJoint(const BodyPlan& p) {
  return BodyCentre(p) + glm::vec3(0.0f, p.body.y * 0.35f, p.body.z * 0.78f);
}

glm::vec3 TailJoint(const BodyPlan& p) {
  return BodyCentre(p) + glm::vec3(0.0f, p.body.y * 0.45f, -p.body.z * 0.92f);
}

}  // namespace bw::render::models
