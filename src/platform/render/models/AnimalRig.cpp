// Joint placement from the body plan.
#include "platform/render/models/AnimalRig.h"

#include <cmath>

namespace bw::render::models {

Skeleton BuildSkeleton(const BodyPlan& p) {
  Skeleton s;
  auto set = [&](Bone b, Bone parent, const glm::vec3& at) {
    s.parent[B(b)] = parent == b ? -1 : static_cast<int>(B(parent));
    s.joint[B(b)] = at;
  };
  const float hipZ = -p.bodyLength * 0.5f, shoulderZ = p.bodyLength * 0.5f;
  // The spine runs a little above the leg joints, as the backbone does over hip and shoulder.
  const glm::vec3 hips{0.0f, p.hipHeight + p.hipGirth * 0.35f, hipZ};
  const glm::vec3 chest{0.0f, p.shoulderHeight + p.chestGirth * 0.35f, shoulderZ};
  set(Bone::Root, Bone::Root, {0.0f, 0.0f, 0.0f});
  set(Bone::Hips, Bone::Root, hips);
  set(Bone::Spine, Bone::Hips, glm::mix(hips, chest, 0.5f) + glm::vec3(0.0f, p.hump * 0.3f, 0.0f));
  set(Bone::Chest, Bone::Spine, chest);
  const float raise = glm::radians(p.neckRaise);
  const glm::vec3 neckDir{0.0f, std::sin(raise), std::cos(raise)};
  const glm::vec3 neckBase = chest + glm::vec3(0.0f, p.chestGirth * 0.25f, p.chestGirth * 0.55f);
  set(Bone::Neck, Bone::Chest, neckBase);
  const glm::vec3 poll = neckBase + neckDir * p.neckLength;
  set(Bone::Head, Bone::Neck, poll);
  // The head hangs forward and down from the poll; the muzzle carries on from the skull.
  // Grazers carry the face steeply, hunters nearly level, a boar's snout low towards the soil.
  const float drop = p.headgear == Headgear::Tusks ? -0.6f : p.feet == FootKind::Hoof ? -0.45f : -0.2f;
  const glm::vec3 headDir = glm::normalize(glm::vec3(0.0f, drop, 1.0f));
  s.noseTip = poll + headDir * (p.headLength + p.muzzleLength) + glm::vec3(0.0f, -p.headGirth * 0.3f, 0.0f);
  for (float side : {-1.0f, 1.0f}) {
    set(side < 0 ? Bone::EarLeft : Bone::EarRight, Bone::Head,
        poll + glm::vec3(side * p.headGirth * 0.6f, p.headGirth * 0.55f, -p.headGirth * 0.2f));
  }
  const glm::vec3 tailRoot = hips + glm::vec3(0.0f, p.hipGirth * 0.45f, -p.hipGirth * 0.75f);
  const float droop = glm::radians(p.tailDroop);
  const glm::vec3 tailDir{0.0f, -std::sin(droop), -std::cos(droop)};
  set(Bone::Tail1, Bone::Hips, tailRoot);
  set(Bone::Tail2, Bone::Tail1, tailRoot + tailDir * p.tailLength * 0.5f);
  s.tailTip = tailRoot + tailDir * p.tailLength;

  for (Leg leg : kAllLegs) {
    const bool front = IsFront(leg);
    const float side = IsLeft(leg) ? -1.0f : 1.0f;
    const float x = side * p.width * (front ? 0.55f : 0.6f);
    const float h = front ? p.shoulderHeight : p.hipHeight;
    const float z = front ? shoulderZ : hipZ;
    const Bone parent = front ? Bone::Chest : Bone::Hips;
    glm::vec3 a{x, h, z}, knee, ankle, toe;
    if (p.feet == FootKind::Sole) {
      // Plantigrade: the ankle sits low and the sole runs forward along the ground.
      knee = {x, h * 0.52f, z + (front ? -0.07f : 0.1f) * h};
      ankle = {x, h * 0.14f, z + (front ? -0.02f : -0.03f) * h};
      toe = {x, 0.0f, z + 0.22f * h};
    } else if (front) {
      // Elbow back, carpus under the shoulder, cannon and hoof below it.
      knee = {x, h * 0.62f, z - 0.18f * h};
      ankle = {x, h * (p.feet == FootKind::Paw ? 0.22f : 0.3f), z - 0.02f * h};
      toe = {x, 0.0f, z + (p.feet == FootKind::Paw ? 0.05f : 0.02f) * h};
    } else {
      // Stifle forward, hock back, cannon sloping down to the hoof.
      knee = {x, h * 0.6f, z + 0.17f * h};
      ankle = {x, h * (p.feet == FootKind::Paw ? 0.28f : 0.34f), z - 0.15f * h};
      toe = {x, 0.0f, z - 0.08f * h};
    }
    set(LegBone(leg, 0), parent, a);
    set(LegBone(leg, 1), LegBone(leg, 0), knee);
    set(LegBone(leg, 2), LegBone(leg, 1), ankle);
    s.toe[static_cast<std::size_t>(leg)] = toe;
  }
  return s;
}

}  // namespace bw::render::models
