// Body plans. Proportions follow the real animals, then are nudged so each species reads at
// hunting distance by its outline alone: the deer's long legs and antlers, the boar's wedge with
// a low head, the wolf's level back and straight tail, the bear's hump and short tail, the fox's
// low body and brush, the moose's height, hump and palms.
#include "platform/render/models/AnimalSpecies.h"

#include <stdexcept>
#include <string>

namespace bw::render::models {
namespace {

// Shorthand for the coat colours in the plans below, red, green, blue; each channel given here
// lies between 0 and 1.
constexpr glm::vec3 C(float r, float g, float b) { return {r, g, b}; }

// Designated initialisers must keep the order in which BodyPlan declares its fields, and a field
// left out becomes zero without an error, so a new field needs a value in every plan. The steep
// neckRaise carries the head high: BuildSkeleton puts the neck base at about 1.04 m, and 0.48 *
// sin(52°) adds about 0.38 m, so the head joint sits near 1.42 m.
const BodyPlan kDeer{
    .hipHeight = 0.86f, .shoulderHeight = 0.88f, .bodyLength = 0.86f, .hipGirth = 0.22f, .chestGirth = 0.27f,
    .width = 0.19f, .hump = 0.0f, .neckLength = 0.48f, .neckGirth = 0.085f, .neckRaise = 52.0f,
    .headLength = 0.17f, .headGirth = 0.085f, .muzzleLength = 0.14f, .muzzleGirth = 0.045f,
    .earLength = 0.15f, .earWidth = 0.06f, .tailLength = 0.14f, .tailGirth = 0.035f, .tailDroop = 55.0f,
    .bushyTail = false, .thigh = 0.085f, .shin = 0.022f, .feet = FootKind::Hoof, .headgear = Headgear::Antlers,
    .back = C(0.42f, 0.28f, 0.16f), .flank = C(0.60f, 0.42f, 0.25f), .belly = C(0.86f, 0.80f, 0.68f),
    .legs = C(0.48f, 0.34f, 0.21f), .face = C(0.30f, 0.22f, 0.15f), .nose = C(0.08f, 0.07f, 0.06f),
    .marking = C(0.93f, 0.90f, 0.84f)};
// The negative neckRaise puts the head joint about 2 cm below the neck base (0.16 * sin(-8°)).
// Tusks also steer the rig: BuildSkeleton tests for them before it looks at the feet, so this
// hoofed animal gets the steepest face slope, -0.6 instead of -0.45.
const BodyPlan kBoar{
    .hipHeight = 0.50f, .shoulderHeight = 0.55f, .bodyLength = 0.78f, .hipGirth = 0.24f, .chestGirth = 0.33f,
    .width = 0.24f, .hump = 0.07f, .neckLength = 0.16f, .neckGirth = 0.2f, .neckRaise = -8.0f,
    .headLength = 0.26f, .headGirth = 0.17f, .muzzleLength = 0.15f, .muzzleGirth = 0.075f,
    .earLength = 0.13f, .earWidth = 0.08f, .tailLength = 0.2f, .tailGirth = 0.02f, .tailDroop = 70.0f,
    .bushyTail = false, .thigh = 0.1f, .shin = 0.034f, .feet = FootKind::Hoof, .headgear = Headgear::Tusks,
    .back = C(0.14f, 0.11f, 0.09f), .flank = C(0.27f, 0.21f, 0.17f), .belly = C(0.33f, 0.27f, 0.22f),
    .legs = C(0.15f, 0.12f, 0.10f), .face = C(0.22f, 0.18f, 0.15f), .nose = C(0.45f, 0.33f, 0.30f),
    .marking = C(0.36f, 0.32f, 0.28f)};
// Paw feet lower the ankles compared with hooves: the hind one sits at 0.28 * 0.55 = 0.154 m,
// where a hoof would give 0.34 * 0.55 = 0.187 m.
const BodyPlan kWolf{
    .hipHeight = 0.55f, .shoulderHeight = 0.6f, .bodyLength = 0.8f, .hipGirth = 0.16f, .chestGirth = 0.24f,
    .width = 0.15f, .hump = 0.02f, .neckLength = 0.18f, .neckGirth = 0.14f, .neckRaise = 30.0f,
    .headLength = 0.18f, .headGirth = 0.1f, .muzzleLength = 0.16f, .muzzleGirth = 0.05f,
    .earLength = 0.15f, .earWidth = 0.075f, .tailLength = 0.45f, .tailGirth = 0.065f, .tailDroop = 55.0f,
    .bushyTail = true, .thigh = 0.08f, .shin = 0.03f, .feet = FootKind::Paw, .headgear = Headgear::None,
    .back = C(0.30f, 0.29f, 0.28f), .flank = C(0.52f, 0.50f, 0.47f), .belly = C(0.80f, 0.78f, 0.74f),
    .legs = C(0.62f, 0.58f, 0.52f), .face = C(0.58f, 0.56f, 0.53f), .nose = C(0.06f, 0.06f, 0.06f),
    .marking = C(0.20f, 0.19f, 0.18f)};
// FootKind::Sole picks the flat-footed leg layout in BuildSkeleton, with the hind ankle at 0.14 *
// 0.76, about 0.11 m, and the toe 0.17 m ahead of the hip. The hump lifts the spine joint too, by
// 0.3 * 0.15 = 0.045 m.
const BodyPlan kBear{
    .hipHeight = 0.76f, .shoulderHeight = 0.8f, .bodyLength = 0.98f, .hipGirth = 0.37f, .chestGirth = 0.44f,
    .width = 0.36f, .hump = 0.15f, .neckLength = 0.22f, .neckGirth = 0.19f, .neckRaise = 5.0f,
    .headLength = 0.24f, .headGirth = 0.17f, .muzzleLength = 0.19f, .muzzleGirth = 0.08f,
    .earLength = 0.15f, .earWidth = 0.11f, .tailLength = 0.08f, .tailGirth = 0.05f, .tailDroop = 40.0f,
    .bushyTail = false, .thigh = 0.14f, .shin = 0.075f, .feet = FootKind::Sole, .headgear = Headgear::None,
    .back = C(0.22f, 0.14f, 0.09f), .flank = C(0.33f, 0.22f, 0.14f), .belly = C(0.27f, 0.18f, 0.12f),
    .legs = C(0.18f, 0.12f, 0.08f), .face = C(0.48f, 0.36f, 0.25f), .nose = C(0.07f, 0.06f, 0.05f),
    .marking = C(0.40f, 0.28f, 0.18f)};
// Tail length and droop have to be tuned together on so low a body. The tail root is about 0.36 m
// up and the tip hangs 0.4 * sin(45°), about 0.28 m, below it, which leaves roughly 8 cm above the
// ground in the bind pose.
const BodyPlan kFox{
    .hipHeight = 0.29f, .shoulderHeight = 0.3f, .bodyLength = 0.46f, .hipGirth = 0.09f, .chestGirth = 0.11f,
    .width = 0.08f, .hump = 0.0f, .neckLength = 0.14f, .neckGirth = 0.055f, .neckRaise = 35.0f,
    .headLength = 0.1f, .headGirth = 0.055f, .muzzleLength = 0.1f, .muzzleGirth = 0.024f,
    .earLength = 0.08f, .earWidth = 0.04f, .tailLength = 0.4f, .tailGirth = 0.055f, .tailDroop = 45.0f,
    .bushyTail = true, .thigh = 0.04f, .shin = 0.012f, .feet = FootKind::Paw, .headgear = Headgear::None,
    .back = C(0.62f, 0.28f, 0.10f), .flank = C(0.84f, 0.44f, 0.16f), .belly = C(0.94f, 0.91f, 0.85f),
    .legs = C(0.14f, 0.10f, 0.08f), .face = C(0.90f, 0.50f, 0.20f), .nose = C(0.05f, 0.04f, 0.04f),
    .marking = C(0.96f, 0.94f, 0.90f)};
// PalmateAntlers counts as antlers when the animal dies, so StateAngles rolls the head by up to 75
// degrees as it does for the deer.
const BodyPlan kMoose{
    .hipHeight = 1.18f, .shoulderHeight = 1.28f, .bodyLength = 1.2f, .hipGirth = 0.32f, .chestGirth = 0.42f,
    .width = 0.3f, .hump = 0.16f, .neckLength = 0.52f, .neckGirth = 0.16f, .neckRaise = 22.0f,
    .headLength = 0.3f, .headGirth = 0.13f, .muzzleLength = 0.3f, .muzzleGirth = 0.09f,
    .earLength = 0.2f, .earWidth = 0.08f, .tailLength = 0.1f, .tailGirth = 0.04f, .tailDroop = 60.0f,
    .bushyTail = false, .thigh = 0.12f, .shin = 0.035f, .feet = FootKind::Hoof, .headgear = Headgear::PalmateAntlers,
    .back = C(0.15f, 0.10f, 0.07f), .flank = C(0.25f, 0.17f, 0.11f), .belly = C(0.20f, 0.14f, 0.10f),
    .legs = C(0.62f, 0.55f, 0.45f), .face = C(0.22f, 0.15f, 0.10f), .nose = C(0.12f, 0.09f, 0.07f),
    .marking = C(0.10f, 0.07f, 0.05f)};
// The only plan with hips higher than shoulders, so the spine slopes down towards the head. The
// negative tailDroop makes the tail rise from its root, by 0.04 * sin(20°), about 1.4 cm.
const BodyPlan kRabbit{
    .hipHeight = 0.12f, .shoulderHeight = 0.09f, .bodyLength = 0.16f, .hipGirth = 0.09f, .chestGirth = 0.075f,
    .width = 0.07f, .hump = 0.0f, .neckLength = 0.05f, .neckGirth = 0.04f, .neckRaise = 45.0f,
    .headLength = 0.07f, .headGirth = 0.045f, .muzzleLength = 0.035f, .muzzleGirth = 0.025f,
    .earLength = 0.11f, .earWidth = 0.028f, .tailLength = 0.04f, .tailGirth = 0.03f, .tailDroop = -20.0f,
    .bushyTail = true, .thigh = 0.035f, .shin = 0.01f, .feet = FootKind::Paw, .headgear = Headgear::None,
    .back = C(0.45f, 0.38f, 0.30f), .flank = C(0.60f, 0.52f, 0.42f), .belly = C(0.90f, 0.87f, 0.82f),
    .legs = C(0.55f, 0.48f, 0.39f), .face = C(0.58f, 0.50f, 0.40f), .nose = C(0.70f, 0.50f, 0.50f),
    .marking = C(0.95f, 0.94f, 0.92f)};

}  // namespace

// Returns a reference to a constant that lives as long as the program, so callers such as
// AnimalMotion can keep it without copying.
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
  // Reached only by a value outside the enumerators, such as a bad cast from an integer. The
  // switch has no default, which lets compilers warn when a new species has no case.
  throw std::invalid_argument("PlanFor: unknown species");
}

// The views point at string literals and so never dangle. ParseSpecies matches against these same
// names, so changing one changes what it accepts.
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

// Inverse of SpeciesName, found by trying each entry of kAllSpecies. A new species must be added
// to that array as well as to both switches, or its name is rejected here.
Species ParseSpecies(std::string_view name) {
  for (Species s : kAllSpecies) {
    // The match is exact and case-sensitive: "deer" is found, while "Deer" or an empty name falls
    // through to the throw.
    if (SpeciesName(s) == name) return s;
  }
  throw std::invalid_argument("Unknown species: " + std::string(name));
}

}  // namespace bw::render::models
