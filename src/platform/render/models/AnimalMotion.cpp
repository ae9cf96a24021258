// Procedural animal poses: body and head angles from a few waves per state, legs by two-bone
// inverse kinematics towards foot targets that a gait moves along the ground, and a death that
// integrates a toppling body's fall. Rotations follow GLM: a positive angle about +X pitches the
// animal's nose (+Z) downwards.
#include "platform/render/models/AnimalMotion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/models/AnimalBody.h"

namespace bw::render::models {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kGravity = 9.81f;

glm::mat4 T(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 Rx(float deg) { return glm::rotate(glm::mat4(1.0f), glm::radians(deg), {1, 0, 0}); }
glm::mat4 Ry(float deg) { return glm::rotate(glm::mat4(1.0f), glm::radians(deg), {0, 1, 0}); }
glm::mat4 Rz(float deg) { return glm::rotate(glm::mat4(1.0f), glm::radians(deg), {0, 0, 1}); }

float Smooth(float x) {
  const float t = std::clamp(x, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
float Fract(float x) { return x - std::floor(x); }
// A raised-cosine bump of half-width `hw` around `c` on the unit circle of phases.
float Bump(float x, float c, float hw) {
  float d = std::fabs(Fract(x - c + 0.5f) - 0.5f);
  return d < hw ? 0.5f + 0.5f * std::cos(kPi * d / hw) : 0.0f;
}
float Hash(int i, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}
// Angle of a vector in the leg plane, from +Z towards +Y. A rotation Rx(a) lowers it by a.
float PlaneAngle(const glm::vec3& v) { return std::atan2(v.y, v.z); }

}  // namespace

AnimalState ParseAnimalState(std::string_view name) {
  if (name == "Walk") return AnimalState::Walk;
  if (name == "Run") return AnimalState::Run;
  if (name == "Idle") return AnimalState::Idle;
  if (name == "Idle_2") return AnimalState::IdleAlert;
  if (name == "EnemyDie") return AnimalState::Die;
  throw std::invalid_argument("Unknown animal state: " + std::string(name));
}

std::string_view AnimalStateName(AnimalState s) {
  switch (s) {
    case AnimalState::Walk: return "Walk";
    case AnimalState::Run: return "Run";
    case AnimalState::Idle: return "Idle";
    case AnimalState::IdleAlert: return "Idle_2";
    case AnimalState::Die: return "EnemyDie";
  }
  throw std::invalid_argument("AnimalStateName: unknown state");
}

struct AnimalMotion::Angles {
  float bob = 0.0f, bodyPitch = 0.0f, roll = 0.0f;
  float hipsPitch = 0.0f, chestPitch = 0.0f;
  float neckPitch = 0.0f, neckYaw = 0.0f;
  float headPitch = 0.0f, headYaw = 0.0f, headRoll = 0.0f;
  std::array<float, 2> earYaw{}, earPitch{};
  float tailLift = 0.0f, tailYaw = 0.0f;
  // Used when the legs are not placed by IK (a dying animal): per leg, per segment, plus the
  // upper leg's swing out to the side.
  std::array<std::array<float, 3>, 4> legs{};
  std::array<float, 4> splay{};
};

AnimalMotion::AnimalMotion(Species species)
    : species_(species), plan_(PlanFor(species)), skeleton_(BuildSkeleton(plan_)),
      probe_(BuildAnimalBody(species, AnimalLod::Far)) {
  // Grazing: the neck pitch that lowers the muzzle to a few centimetres over the grass, found
  // once by stepping the pose and looking at the coarse mesh.
  Angles a;
  a.bodyPitch = 6.0f;
  a.headPitch = 12.0f;
  std::array<glm::vec3, 4> toes = skeleton_.toe;
  std::array<float, 4> flex{};
  AnimalPose pose;
  MeshData posed;
  auto headLow = [&]() {
    Solve(a, pose, toes, flex, true);
    SkinMesh(probe_, pose.skin, posed);
    float low = 1e9f;
    for (std::size_t i = 0; i < posed.vertices.size(); ++i) {
      const BoneInfluence& inf = probe_.influences[i];
      if (inf.bone[0] == B(Bone::Head) || inf.bone[0] == B(Bone::Neck)) low = std::min(low, posed.vertices[i].position.y);
    }
    return low;
  };
  // The neck bends down to at most 75 degrees below level, then the head tips the rest.
  // The head hangs from the neck, so it turns back up by what the neck turns down, leaving
  // the face about 55 degrees steeper than standing.
  for (float neck = 0.0f; neck <= plan_.neckRaise + 75.0f; neck += 2.0f) {
    a.neckPitch = neck;
    a.headPitch = 55.0f - neck;
    if (headLow() < 0.05f) break;
    grazeNeck_ = neck;
    grazeHead_ = a.headPitch;
  }
  a.neckPitch = grazeNeck_;
  const float firstHead = grazeHead_;
  for (float head = firstHead; head <= firstHead + 40.0f; head += 2.0f) {
    a.headPitch = head;
    if (headLow() < 0.05f) break;
    grazeHead_ = head;
  }
}

float AnimalMotion::Reach(Leg leg, float crouch) const {
  // How far forward or back of its rest place the ankle can go with the body `crouch` lower.
  const glm::vec3 j0 = skeleton_.joint[B(LegBone(leg, 0))], j1 = skeleton_.joint[B(LegBone(leg, 1))],
                  j2 = skeleton_.joint[B(LegBone(leg, 2))];
  const float full = glm::length(j1 - j0) + glm::length(j2 - j1);
  const float h = j0.y - j2.y - crouch;
  return full > h ? std::sqrt(full * full - h * h) : 0.0f;
}

GaitCycle AnimalMotion::CycleFor(AnimalState state, float speed) const {
  GaitCycle c;
  if (state != AnimalState::Walk && state != AnimalState::Run) return c;
  const float L = plan_.hipHeight;
  if (speed <= 0.0f) speed = state == AnimalState::Walk ? 1.6f * L : 9.0f * L;
  // Walking, trotting or galloping by the speed relative to leg length (the Froude number).
  const float froude = speed * speed / (kGravity * L);
  if (state == AnimalState::Walk || froude < 0.35f) {
    c.gait = Gait::Walk;
    c.stance = 0.65f;
  } else if (froude < 2.2f) {
    c.gait = Gait::Trot;
    c.stance = 0.45f;
  } else {
    c.gait = Gait::Gallop;
    c.stance = 0.22f;
  }
  // Moving animals carry themselves a little lower, the faster the lower, which lets the legs
  // reach further; feet may sweep as far as the shorter-reaching pair allows with some bend left.
  c.crouch = (c.gait == Gait::Walk ? 0.05f : c.gait == Gait::Trot ? 0.08f : 0.12f) * L;
  const float maxSweep = 2.0f * 0.85f * std::min(Reach(Leg::FrontLeft, c.crouch), Reach(Leg::HindLeft, c.crouch));
  // A natural cadence for the leg length, quickened when the stride would outreach the legs.
  const float natural = (c.gait == Gait::Walk ? 0.32f : c.gait == Gait::Trot ? 0.42f : 0.5f) * std::sqrt(kGravity / L);
  c.rate = std::max(natural, speed * c.stance / std::max(maxSweep, 0.05f * L));
  c.sweep = speed * c.stance / c.rate;
  return c;
}

float AnimalMotion::Solve(const Angles& a, AnimalPose& out, const std::array<glm::vec3, 4>& toes,
                          const std::array<float, 4>& flex, bool ik) const {
  float shortfall = 0.0f;
  const Skeleton& s = skeleton_;
  auto local = [&](Bone b) { return T(s.joint[B(b)] - s.joint[static_cast<std::size_t>(s.parent[B(b)])]); };
  const glm::vec3 centre = 0.5f * (s.joint[B(Bone::Hips)] + s.joint[B(Bone::Chest)]);
  // Dying, the body rolls about its left feet.
  const glm::vec3 pivot{-plan_.width * 0.6f, 0.0f, 0.0f};
  glm::mat4 root = T(pivot) * Rz(a.roll) * T(-pivot) * T({0.0f, a.bob, 0.0f}) * T(centre) * Rx(a.bodyPitch) * T(-centre);
  auto& g = out.global;
  g[B(Bone::Root)] = root;
  g[B(Bone::Hips)] = root * local(Bone::Hips) * Rx(a.hipsPitch);
  g[B(Bone::Spine)] = g[B(Bone::Hips)] * local(Bone::Spine) * Rx(-a.hipsPitch * 0.5f + a.chestPitch * 0.5f);
  g[B(Bone::Chest)] = g[B(Bone::Spine)] * local(Bone::Chest) * Rx(a.chestPitch * 0.5f - a.hipsPitch * 0.5f);
  g[B(Bone::Neck)] = g[B(Bone::Chest)] * local(Bone::Neck) * Ry(a.neckYaw) * Rx(a.neckPitch);
  g[B(Bone::Head)] = g[B(Bone::Neck)] * local(Bone::Head) * Ry(a.headYaw) * Rx(a.headPitch) * Rz(a.headRoll);
  g[B(Bone::EarLeft)] = g[B(Bone::Head)] * local(Bone::EarLeft) * Ry(-a.earYaw[0]) * Rx(a.earPitch[0]);
  g[B(Bone::EarRight)] = g[B(Bone::Head)] * local(Bone::EarRight) * Ry(a.earYaw[1]) * Rx(a.earPitch[1]);
  g[B(Bone::Tail1)] = g[B(Bone::Hips)] * local(Bone::Tail1) * Ry(a.tailYaw) * Rx(-a.tailLift);
  g[B(Bone::Tail2)] = g[B(Bone::Tail1)] * local(Bone::Tail2) * Ry(a.tailYaw * 0.8f) * Rx(-a.tailLift * 0.5f);

  for (Leg leg : kAllLegs) {
    const std::size_t li = static_cast<std::size_t>(leg);
    const Bone b0 = LegBone(leg, 0), b1 = LegBone(leg, 1), b2 = LegBone(leg, 2);
    const glm::mat4& parent = g[static_cast<std::size_t>(s.parent[B(b0)])];
    const glm::vec3 j0 = s.joint[B(b0)], j1 = s.joint[B(b1)], j2 = s.joint[B(b2)], toe = s.toe[li];
    float r0, r1, r2;  // rotations of the three segments, each relative to the parent's frame
    if (!ik) {
      r0 = a.legs[li][0];
      r1 = r0 + a.legs[li][1];
      r2 = r1 + a.legs[li][2];
    } else {
      // Work in the parent's frame, in the leg's own plane (y, z).
      const glm::mat4 inv = glm::inverse(parent);
      const glm::vec3 foot = toe - j2;
      // The foot segment keeps its rest slant against the ground, tipped back as it swings.
      const glm::vec3 footWorld = glm::vec3(Rx(-flex[li]) * glm::vec4(foot, 0.0f));
      const glm::vec3 ankleWorld = toes[li] - footWorld;
      const glm::vec3 hipL = j0 - s.joint[static_cast<std::size_t>(s.parent[B(b0)])];
      const glm::vec3 ankleL = glm::vec3(inv * glm::vec4(ankleWorld, 1.0f));
      const glm::vec3 footL = glm::vec3(inv * glm::vec4(footWorld, 0.0f));
      glm::vec2 d(ankleL.z - hipL.z, ankleL.y - hipL.y);  // (z, y)
      const float l1 = glm::length(j1 - j0), l2 = glm::length(j2 - j1);
      float dist = glm::length(d);
      const float lo = std::fabs(l1 - l2) + 1e-4f, hi = (l1 + l2) * 0.9995f;
      if (dist < 1e-6f) d = {0.0f, -1.0f}, dist = lo;
      const glm::vec2 dir = d / dist;
      if (toes[li].y < 1e-4f) shortfall = std::max(shortfall, dist - hi);
      dist = std::clamp(dist, lo, hi);
      // The knee bends to the side it bends in the rest pose.
      const glm::vec2 restD(j2.z - j0.z, j2.y - j0.y), restK(j1.z - j0.z, j1.y - j0.y);
      const float bendSide = restD.x * restK.y - restD.y * restK.x >= 0.0f ? 1.0f : -1.0f;
      const float cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2.0f * l1 * dist), -1.0f, 1.0f);
      const float alpha = std::acos(cosA) * bendSide;
      const glm::vec2 kneeDir(dir.x * std::cos(alpha) - dir.y * std::sin(alpha), dir.x * std::sin(alpha) + dir.y * std::cos(alpha));
      const glm::vec2 knee = kneeDir * l1;
      const glm::vec2 lowerDir = dir * dist - knee;
      auto angleOf = [](const glm::vec2& zy) { return std::atan2(zy.y, zy.x); };
      r0 = glm::degrees(PlaneAngle(j1 - j0) - angleOf(kneeDir));
      r1 = glm::degrees(PlaneAngle(j2 - j1) - angleOf(lowerDir));
      r2 = glm::degrees(PlaneAngle(foot) - PlaneAngle(footL));
    }
    g[B(b0)] = parent * local(b0) * Rz(a.splay[li]) * Rx(r0);
    g[B(b1)] = g[B(b0)] * local(b1) * Rx(r1 - r0);
    g[B(b2)] = g[B(b1)] * local(b2) * Rx(r2 - r1);
  }
  for (std::size_t b = 0; b < kBoneCount; ++b) out.skin[b] = g[b] * T(-s.joint[b]);
  return shortfall;
}

glm::vec3 AnimalMotion::ToePosition(const AnimalPose& pose, Leg leg) const {
  const Bone foot = LegBone(leg, 2);
  return glm::vec3(pose.global[B(foot)] * glm::vec4(skeleton_.toe[static_cast<std::size_t>(leg)] - skeleton_.joint[B(foot)], 1.0f));
}

AnimalPose AnimalMotion::Pose(AnimalState state, float time, float speed, float phase) const {
  const BodyPlan& p = plan_;
  Angles a;
  std::array<glm::vec3, 4> toes = skeleton_.toe;
  std::array<float, 4> flex{};
  bool ik = true;
  const bool grazer = species_ == Species::Deer || species_ == Species::Moose || species_ == Species::Boar ||
                      species_ == Species::Rabbit;
  // Ears flick now and then, each on its own clock.
  for (int e = 0; e < 2; ++e) {
    const float tt = time + static_cast<float>(e) * 1.3f;
    const int slot = static_cast<int>(std::floor(tt / 1.9f));
    const float in = Fract(tt / 1.9f);
    if (Hash(slot, e + 7) > 0.6f) a.earYaw[static_cast<std::size_t>(e)] = -30.0f * Bump(in, 0.2f, 0.12f);
  }
  switch (state) {
    case AnimalState::Walk:
    case AnimalState::Run: {
      const GaitCycle c = CycleFor(state, speed);
      const float ph = phase >= 0.0f ? phase : time * c.rate;
      // Phase offsets, legs in the order FL, FR, HL, HR.
      std::array<float, 4> offset;
      float lift;
      switch (c.gait) {
        case Gait::Walk: offset = {0.25f, 0.75f, 0.0f, 0.5f}; lift = 0.1f; break;
        case Gait::Trot: offset = {0.5f, 0.0f, 0.0f, 0.5f}; lift = 0.16f; break;
        default: offset = {0.55f, 0.65f, 0.0f, 0.1f}; lift = 0.22f; break;
      }
      for (std::size_t l = 0; l < 4; ++l) {
        const float f = Fract(ph + offset[l]);
        glm::vec3 t = skeleton_.toe[l];
        if (f < c.stance) {
          // Planted: the body moves on over the foot at exactly the ground speed.
          t.z += c.sweep * (0.5f - f / c.stance);
        } else {
          const float sw = (f - c.stance) / (1.0f - c.stance);
          t.z += c.sweep * (Smooth(sw) - 0.5f);
          t.y = lift * p.hipHeight * std::sin(kPi * sw);
          flex[l] = (c.gait == Gait::Gallop ? 60.0f : 40.0f) * std::sin(kPi * sw);
        }
        toes[l] = t;
      }
      const float w = kTwoPi * ph;
      a.bob = -c.crouch;
      if (c.gait == Gait::Gallop) {
        // The back flexes and stretches once a stride; the body floats between footfalls.
        a.hipsPitch = 6.0f * std::sin(w);
        a.chestPitch = -6.0f * std::sin(w);
        a.bodyPitch = 4.0f * std::sin(w + 1.2f);
        a.bob += 0.05f * p.hipHeight * (Bump(ph, 0.38f, 0.1f) + Bump(ph, 0.88f, 0.1f));
        a.neckPitch = 22.0f + 6.0f * std::sin(w + 2.0f);  // stretched out forwards
        a.headPitch = 8.0f - 6.0f * std::sin(w + 2.0f);
        a.tailLift = 25.0f;
        for (auto& e : a.earPitch) e = 30.0f;  // laid back
      } else {
        a.bob += (c.gait == Gait::Trot ? 0.02f : 0.008f) * p.hipHeight * std::cos(2.0f * w);
        a.bodyPitch = 1.0f * std::sin(2.0f * w);
        a.neckPitch = (c.gait == Gait::Walk ? 10.0f : 0.0f) + 4.0f * std::sin(2.0f * w);
        a.headPitch = 6.0f - 4.0f * std::sin(2.0f * w);
        a.tailYaw = 8.0f * std::sin(w);
        a.tailLift = c.gait == Gait::Trot ? 12.0f : 0.0f;
      }
      break;
    }
    case AnimalState::Idle: {
      // A nine-second round: head down cropping, up to chew and look about, down again.
      const float cycle = 9.0f;
      const float k = Fract(time / cycle) * cycle;
      const float down = 1.0f - Smooth((k - 5.5f) / 0.7f) + Smooth((k - 8.3f) / 0.7f);
      const float depth = grazer ? 1.0f : 0.75f;
      a.bodyPitch = 6.0f * down;
      a.neckPitch = grazeNeck_ * depth * down + 3.0f * std::sin(time * 1.1f) * down;
      a.headPitch = grazeHead_ * down + 4.0f * std::sin(time * 7.0f) * down;  // cropping
      a.headYaw = 10.0f * std::sin(time * 0.6f) * down + 25.0f * std::sin(time * 0.9f) * (1.0f - down);
      a.neckYaw = 6.0f * std::sin(time * 0.5f) * (1.0f - down);
      a.tailYaw = 15.0f * std::sin(time * 1.7f);
      // One fore foot a step forward while grazing.
      toes[0].z += 0.12f * p.hipHeight * down;
      break;
    }
    case AnimalState::IdleAlert: {
      a.neckPitch = -14.0f;
      a.headPitch = -6.0f;
      a.headYaw = 8.0f * std::sin(time * 0.7f);
      for (std::size_t e = 0; e < 2; ++e) {
        a.earYaw[e] = 25.0f + a.earYaw[e] * 0.3f;  // turned to the front
        a.earPitch[e] = -15.0f;
      }
      a.tailLift = species_ == Species::Deer ? 45.0f : 20.0f;
      a.bob = 0.005f * p.hipHeight * std::sin(time * 1.3f);  // breathing
      break;
    }
    case AnimalState::Die: {
      ik = false;
      a.earYaw = {0.0f, 0.0f};  // no more flicks
      // The legs give way over the first third of a second...
      const float buckle = Smooth(time / 0.35f);
      const float rest = Smooth((time - 0.9f) / 0.8f);
      for (Leg leg : kAllLegs) {
        const std::size_t l = static_cast<std::size_t>(leg);
        const bool front = IsFront(leg);
        const float fold = buckle * (1.0f - 0.6f * rest);
        a.legs[l] = front ? std::array<float, 3>{-35.0f * fold, 70.0f * fold, -20.0f * fold}
                          : std::array<float, 3>{40.0f * fold, -65.0f * fold, 35.0f * fold};
        // Lying, the upper legs sink towards the ground and the lower ones are pushed out.
        a.splay[l] = IsLeft(leg) ? 10.0f * rest : -18.0f * rest;
      }
      // ...while the body topples onto its left side: a toppling rod about its feet, whose
      // angle grows as the sine of itself under gravity, stopped by the ground with a small
      // bounce. Integrated in fixed steps from the start, so any time gives the same answer.
      const float height = 0.5f * (p.hipHeight + p.shoulderHeight) + p.chestGirth;
      const float w2 = 1.5f * kGravity / height;  // uniform rod pivoting at one end
      float theta = 0.06f, omega = 0.4f;
      constexpr float kStep = 1.0f / 240.0f;
      constexpr float kLying = kPi * 0.5f;
      const int steps = static_cast<int>(std::min(time, kDieSettle) / kStep);
      for (int i = 0; i < steps; ++i) {
        omega += w2 * std::sin(theta) * kStep;
        theta += omega * kStep;
        if (theta > kLying) {
          theta = kLying;
          omega = -0.2f * omega;
        }
      }
      a.roll = glm::degrees(theta);
      // The neck goes slack along the ground; antlers turn the head skywards as they land.
      const float slack = Smooth((time - 0.2f) / 1.0f);
      a.neckPitch = (grazeNeck_ * 0.35f + 10.0f) * slack;
      a.neckYaw = -10.0f * slack;
      a.headPitch = 10.0f * slack;
      if (p.headgear == Headgear::Antlers || p.headgear == Headgear::PalmateAntlers) a.headRoll = -70.0f * slack;
      a.tailLift = -15.0f * slack;
      for (auto& e : a.earPitch) e = 35.0f * slack;
      break;
    }
  }
  AnimalPose pose;
  // Where a planted foot cannot reach, the body sinks until it does, as a real one bends its
  // knees; a couple of rounds settle it.
  for (int round = 0; round < 3; ++round) {
    const float short1 = Solve(a, pose, toes, flex, ik);
    if (short1 <= 1e-4f) break;
    a.bob -= short1 * 1.1f;
  }
  if (state == AnimalState::Die) {
    // Rest the body on the ground: its lowest point, found from the coarse mesh in this pose,
    // goes to y = 0, so it neither hangs in the air nor sinks in while it falls and lies.
    MeshData posed;
    SkinMesh(probe_, pose.skin, posed);
    float low = 1e9f;
    for (const MeshVertex& v : posed.vertices) low = std::min(low, v.position.y);
    const glm::mat4 lift = T({0.0f, -low, 0.0f});
    for (std::size_t b = 0; b < kBoneCount; ++b) {
      pose.global[b] = lift * pose.global[b];
      pose.skin[b] = lift * pose.skin[b];
    }
  }
  return pose;
}

}  // namespace bw::render::models
