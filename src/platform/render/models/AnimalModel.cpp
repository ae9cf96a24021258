// Animal part meshes. Colours: coat on top, a lighter belly, darker legs and a nose colour;
// species details (antlers, tusks, long ears, humps, bushy tails) are what tell them apart.
#include "platform/render/models/AnimalModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {
namespace {

// Products of these matrices apply right to left, so in T(...) * R(...) the shape is turned about
// its own origin first and then moved. Swapping the two would swing the part around the joint
// instead.
glm::mat4 T(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 R(float degrees, const glm::vec3& axis) {
  return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
}
const glm::vec3 kX{1, 0, 0}, kZ{0, 0, 1};
constexpr glm::vec3 kIvory{0.90f, 0.86f, 0.74f};
constexpr glm::vec3 kAntler{0.62f, 0.52f, 0.38f};
constexpr glm::vec3 kEye{0.05f, 0.04f, 0.03f};

// Segment counts for the two detail levels.
struct Detail {
  // Counts of sides around a shape, except bodyRings and headRings, which divide the ellipsoids
  // the other way.
  int body, bodyRings, leg, head, headRings, round;
  bool extras;  // eyes, belly patch, antler tines, hooves
};
constexpr Detail kNear{9, 6, 5, 7, 4, 6, true};
// Tail asks for round - 1 sides, so 4 here gives 3, the fewest that enclose a volume; round must
// not go lower. Leg also subtracts one, but only on the path with extras.
constexpr Detail kFar{6, 4, 3, 5, 3, 4, false};

MeshData Body(Species s, const BodyPlan& p, const Detail& d) {
  MeshBuilder b;
  b.Ellipsoid(p.body, d.body, d.bodyRings, p.coat);
  if (d.extras) {
    // The belly patch shows only because it pokes out of the body: its centre is 0.5 of the body's
    // half height down and its own half height is 0.55, so it reaches 1.05.
    b.Ellipsoid({p.body.x * 0.85f, p.body.y * 0.55f, p.body.z * 0.85f}, 6, 3, p.belly,
                T({0.0f, -p.body.y * 0.5f, 0.0f}));
  }
  if (s == Species::Bear || s == Species::Moose) {
    // Shoulder hump.
    b.Ellipsoid({p.body.x * 0.8f, p.body.y * 0.55f, p.body.z * 0.4f}, d.round, 3, p.coat * 0.9f,
                T({0.0f, p.body.y * 0.55f, p.body.z * 0.45f}));
  }
  if (s == Species::Boar) {
    b.Box({0.05f, 0.08f, p.body.z * 1.4f}, p.coat * 0.6f, T({0.0f, p.body.y * 0.95f, p.body.z * 0.1f}));
  }
  return b.Build();
}

// Builds one leg hanging from its joint at the origin down to y = -L. Nothing is offset in X, so
// the same mesh serves left and right.
MeshData Leg(Species s, const BodyPlan& p, const Detail& d) {
  MeshBuilder b;
  const float L = p.legLength, r = p.legThickness;
  // The top of the leg is inside the body, so it needs no cap.
  if (!d.extras) {
    // No foot box is built at this detail, so a single piece runs the whole length and closes its
    // own lower end.
    b.Frustum(r, r * 0.45f, L, d.leg, p.legs, T({0.0f, -L * 0.5f, 0.0f}), kCapBottom);
    return b.Build();
  }
  b.Frustum(r, r * 0.75f, L * 0.52f, d.leg, p.legs * 1.1f, T({0.0f, -L * 0.26f, 0.0f}), kCapBottom);
  // The two segments overlap so that no gap shows at the knee: the upper one spans 0 to 0.52 L,
  // this one 0.50 L to 0.94 L, and the foot box fills the last 0.06 L.
  b.Frustum(r * 0.62f, r * 0.45f, L * 0.44f, d.leg - 1, p.legs, T({0.0f, -L * 0.72f, 0.0f}), kCapNone);
  const bool paws = s == Species::Wolf || s == Species::Bear || s == Species::Fox || s == Species::Rabbit;
  const glm::vec3 foot = paws ? glm::vec3(r * 1.5f, L * 0.06f, r * 2.0f) : glm::vec3(r * 1.1f, L * 0.06f, r * 1.3f);
  // Paws are pushed forward to stick out in front of the leg: with a length of 2r and a shift of
  // 0.4r they run from -0.6r to 1.4r. Hooves stay centred and take the nose colour.
  b.Box(foot, paws ? p.legs * 0.8f : p.nose, T({0.0f, -L + foot.y * 0.5f, paws ? r * 0.4f : 0.0f}));
  return b.Build();
}

// The tube is 1.1 neck lengths long but centred at half a length, so it overshoots each joint by 5
// percent. Its ends are open and rely on that overlap to stay hidden.
MeshData Neck(const BodyPlan& p, const Detail& d) {
  MeshBuilder b;
  // Both ends sit inside the body and the head.
  b.Frustum(p.neckThickness, p.neckThickness * 0.78f, p.neckLength * 1.1f, d.round, p.coat,
            T({0.0f, p.neckLength * 0.5f, 0.0f}), kCapNone);
  return b.Build();
}

MeshData Head(Species s, const BodyPlan& p, const Detail& d) {
  MeshBuilder b;
  const glm::vec3 h = p.head;
  // Moves the skull ahead of the joint while leaving 0.7 of its half length behind it, which
  // buries the end of the neck.
  const glm::vec3 centre{0.0f, 0.0f, h.z * 0.3f};
  b.Ellipsoid(h, d.head, d.headRings, p.coat, T(centre));
  // Snout along +Z (a frustum turned from +Y to +Z), nose at its tip.
  const float snoutZ = centre.z + h.z * 0.7f + p.snoutLength * 0.5f;
  // The snout's back end is inside the head; the nose covers its tip.
  b.Frustum(h.x * 0.62f, h.x * 0.42f, p.snoutLength, d.round, p.coat * 0.95f,
            T({0.0f, -h.y * 0.28f, snoutZ}) * R(90.0f, kX), d.extras ? kCapNone : kCapTop);
  if (d.extras) b.Sphere(h.x * 0.34f, 5, 3, p.nose, T({0.0f, -h.y * 0.25f, snoutZ + p.snoutLength * 0.5f}));
  // Both sides share one set of formulas: side flips X offsets and turns about Z, while turns
  // about X stay the same, which keeps the pair mirrored.
  for (float side : {-1.0f, 1.0f}) {
    if (d.extras) b.Sphere(h.x * 0.12f, 4, 2, kEye, T({side * h.x * 0.85f, h.y * 0.25f, centre.z + h.z * 0.35f}));
    // Ears: cones leaning out and back from the crown.
    const float earR = s == Species::Rabbit ? p.earLength * 0.18f : p.earLength * 0.4f;
    b.Cone(earR, p.earLength, d.extras ? 4 : 3, p.coat * 0.9f,
           T({side * h.x * 0.55f, h.y * 0.8f + p.earLength * 0.3f, centre.z - h.z * 0.4f}) *
               R(side * -25.0f, kZ) * R(-20.0f, kX));
    switch (p.headgear) {
      case Headgear::Antlers: {
        // Main beam up and back, with three tines forward.
        const glm::mat4 beam = T({side * h.x * 0.4f, h.y * 0.85f, centre.z - h.z * 0.2f}) *
                               R(side * -28.0f, kZ) * R(-18.0f, kX);
        b.Frustum(0.022f, 0.014f, 0.5f, 4, kAntler, beam * T({0.0f, 0.25f, 0.0f}), kCapTop);
        // Tines sit at 0.14, 0.28 and 0.42 along the 0.5 beam; far detail keeps only the lowest.
        // Each is shifted by half its length before the 55 degree turn, so it pivots at its foot
        // on the beam.
        for (int t = 0; t < (d.extras ? 3 : 1); ++t) {
          b.Frustum(0.014f, 0.007f, 0.2f, 4, kAntler,
                    beam * T({0.0f, 0.14f + t * 0.14f, 0.0f}) * R(55.0f, kX) * T({0.0f, 0.1f, 0.0f}));
        }
        break;
      }
      case Headgear::PalmateAntlers: {
        const glm::mat4 base = T({side * h.x * 0.6f, h.y * 0.8f, centre.z - h.z * 0.15f}) * R(side * -70.0f, kZ);
        b.Frustum(0.035f, 0.03f, 0.2f, 4, kAntler, base * T({0.0f, 0.1f, 0.0f}), kCapNone);
        // The quarter turn lays the plate's long side along the shaft, and the extra 20 degrees
        // tips it up. On either side the shaft rises 20 degrees above level and the plate 40.
        b.Box({0.5f, 0.03f, 0.3f}, kAntler, base * T({0.0f, 0.22f, 0.0f}) * R(side * 20.0f, kZ) * R(90.0f, kZ));
        for (int t = 0; t < (d.extras ? 3 : 0); ++t) {
          b.Box({0.03f, 0.14f, 0.03f}, kAntler * 1.05f, base * T({0.1f - t * 0.08f, 0.45f, -0.1f + t * 0.1f}));
        }
        break;
      }
      case Headgear::Tusks:
        // At this point the snout has narrowed to about 0.48 h.x, so an offset of 0.6 h.x stands
        // the tusk just outside it.
        b.Cone(0.018f, 0.09f, 4, kIvory,
               T({side * h.x * 0.6f, -h.y * 0.3f, snoutZ + p.snoutLength * 0.2f}) * R(-30.0f, kX));
        break;
      case Headgear::None:
      // Long ears need no extra geometry, since the ear cones above already follow the plan's
      // earLength.
      case Headgear::LongEars:
        break;
    }
  }
  return b.Build();
}

MeshData Tail(Species s, const BodyPlan& p, const Detail& d) {
  MeshBuilder b;
  // Tails run along -Z from the joint and droop a little.
  const glm::mat4 droop = R(28.0f, kX);
  if (s == Species::Wolf || s == Species::Fox) {
    // Shifting by half the length before turning keeps the root of the tail at the joint.
    b.Ellipsoid({p.tailThickness, p.tailThickness, p.tailLength * 0.5f}, d.round, d.extras ? 4 : 3, p.coat,
                droop * T({0.0f, 0.0f, -p.tailLength * 0.5f}));
    if (d.extras) {
      b.Sphere(p.tailThickness * 0.65f, 5, 3, s == Species::Fox ? p.belly : p.coat * 0.6f,
               droop * T({0.0f, 0.0f, -p.tailLength * 0.95f}));
    }
  } else if (s == Species::Rabbit || s == Species::Bear) {
    b.Sphere(p.tailThickness, d.round - 1, 3, s == Species::Rabbit ? p.belly : p.coat, T({0.0f, 0.0f, -p.tailThickness * 0.5f}));
  } else {
    // A cone points along +Y, so it is first turned to point along -Z, away from the body.
    b.Cone(p.tailThickness, p.tailLength, d.round - 1, s == Species::Deer ? p.belly : p.coat,
           droop * T({0.0f, 0.0f, -p.tailLength * 0.5f}) * R(-90.0f, kX));
  }
  return b.Build();
}

}  // namespace

// The parts are independent and each stays in its own joint space, so the build order is free. A
// new AnimalPart must be filled in here too, or its slot keeps a default mesh.
AnimalParts BuildAnimalParts(Species s, bool farDetail) {
  const BodyPlan& p = PlanFor(s);
  const Detail& d = farDetail ? kFar : kNear;
  AnimalParts parts;
  parts[static_cast<std::size_t>(AnimalPart::Body)] = Body(s, p, d);
  parts[static_cast<std::size_t>(AnimalPart::Neck)] = Neck(p, d);
  parts[static_cast<std::size_t>(AnimalPart::Head)] = Head(s, p, d);
  const MeshData leg = Leg(s, p, d);
  for (AnimalPart l : {AnimalPart::LegFrontLeft, AnimalPart::LegFrontRight, AnimalPart::LegBackLeft,
                       AnimalPart::LegBackRight}) {
    parts[static_cast<std::size_t>(l)] = leg;
  }
  parts[static_cast<std::size_t>(AnimalPart::Tail)] = Tail(s, p, d);
  return parts;
}

// Both arrays are indexed by AnimalPart and must agree in order. The pose is baked into the merged
// vertices, so another pose means merging again from the parts.
MeshData BuildPosedAnimal(const AnimalParts& parts, const AnimalPartTransforms& pose) {
  MeshBuilder b;
  for (std::size_t i = 0; i < kAnimalPartCount; ++i) b.Merge(parts[i], pose[i]);
  return b.Build();
}

}  // namespace bw::render::models
