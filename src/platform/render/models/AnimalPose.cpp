// Pose maths. Each part hangs from its joint: legs point down (-Y), the neck up (+Y), the head
// and tail along +Z / -Z. Joint angles come from a few sine waves per state; dying rolls the
// whole root onto the animal's left side with an ease-in, as a body tips under its own weight.
#include "platform/render/models/AnimalPose.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace bw::render::models {
namespace {

constexpr float kTwoPi = 6.2831853f;

glm::mat4 T(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 Rx(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {1, 0, 0}); }
glm::mat4 Ry(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 1, 0}); }
glm::mat4 Rz(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 0, 1}); }

struct Angles {
  std::array<float, 4> legSwing{};  // FL, FR, BL, BR; positive swings the foot backwards
  float neckTilt = 0.0f;            // forward from vertical
  float headPitch = 0.0f;           // positive noses down
  float headYaw = 0.0f;
  float headRoll = 0.0f;            // positive rolls the head towards the animal's right
  float tailLift = 0.0f;            // positive raises the tail
  float tailYaw = 0.0f;
  float bodyBob = 0.0f;             // metres
  float bodyPitch = 0.0f;           // positive dips the front
};

Angles StateAngles(const BodyPlan& p, AnimalState state, float t) {
  Angles a;
  a.neckTilt = p.neckTilt;
  switch (state) {
    case AnimalState::Walk: {
      const float ph = t * p.stride * kTwoPi;
      // Four-beat walk: back-left, front-left, back-right, front-right.
      const float offsets[4] = {0.25f, 0.75f, 0.0f, 0.5f};
      for (int i = 0; i < 4; ++i) a.legSwing[i] = 24.0f * std::sin(ph + offsets[i] * kTwoPi);
      a.bodyBob = 0.015f * p.legLength * std::sin(ph * 2.0f);
      a.headPitch = 8.0f + 4.0f * std::sin(ph * 2.0f);
      a.tailYaw = 10.0f * std::sin(ph);
      a.tailLift = 5.0f;
      break;
    }
    case AnimalState::Run: {
      const float ph = t * p.stride * 1.8f * kTwoPi;
      // Gallop: front pair close together, back pair half a cycle later.
      const float offsets[4] = {0.0f, 0.1f, 0.5f, 0.6f};
      for (int i = 0; i < 4; ++i) a.legSwing[i] = 42.0f * std::sin(ph + offsets[i] * kTwoPi);
      a.bodyBob = 0.05f * p.legLength * std::sin(ph * 2.0f + 1.0f);
      a.bodyPitch = 5.0f * std::sin(ph);
      a.neckTilt = p.neckTilt + 22.0f;
      a.headPitch = -10.0f;
      a.tailLift = 25.0f;
      break;
    }
    case AnimalState::Idle: {
      // Grazing: neck down to the ground, head nodding slowly as it crops grass.
      a.neckTilt = std::min(p.neckTilt + 70.0f, 125.0f) + 4.0f * std::sin(t * 0.9f);
      a.headPitch = 25.0f + 6.0f * std::sin(t * 2.3f);
      a.tailYaw = 14.0f * std::sin(t * 1.7f);
      a.tailLift = -5.0f;
      break;
    }
    case AnimalState::IdleAlert: {
      a.neckTilt = std::max(p.neckTilt - 25.0f, 5.0f);
      a.headPitch = -4.0f;
      // Looks one way, holds, looks the other: a smoothed square wave.
      a.headYaw = 28.0f * std::tanh(3.0f * std::sin(t * 0.8f));
      a.tailLift = 20.0f;
      break;
    }
    case AnimalState::Die: {
      const float k = std::clamp(t / kDieDuration, 0.0f, 1.0f);
      // Legs stiffen outwards, the neck and head go slack as the body falls.
      a.legSwing = {-18.0f * k, -12.0f * k, 20.0f * k, 14.0f * k};
      a.neckTilt = p.neckTilt + (80.0f - p.neckTilt) * k;
      a.headPitch = -10.0f * k;
      a.tailLift = -20.0f * k;
      // Antlers would dig into the ground; the head turns skywards as it lands on them.
      if (p.headgear == Headgear::Antlers || p.headgear == Headgear::PalmateAntlers) {
        a.headRoll = -75.0f * k;
      }
      break;
    }
  }
  return a;
}

}  // namespace

std::optional<AnimalState> FindAnimalState(std::string_view name) {
  if (name == "Walk") return AnimalState::Walk;
  if (name == "Run") return AnimalState::Run;
  if (name == "Idle") return AnimalState::Idle;
  if (name == "Idle_2") return AnimalState::IdleAlert;
  if (name == "EnemyDie") return AnimalState::Die;
  return std::nullopt;
}

AnimalState ParseAnimalState(std::string_view name) {
  if (auto s = FindAnimalState(name)) return *s;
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

AnimalPartTransforms AnimalPose(Species species, std::string_view state, float time) {
  return AnimalPose(species, ParseAnimalState(state), time);
}

AnimalPartTransforms AnimalPose(Species species, AnimalState state, float time) {
  const BodyPlan& p = PlanFor(species);
  const Angles a = StateAngles(p, state, time);

  glm::mat4 root(1.0f);
  if (state == AnimalState::Die) {
    // Ease in (slow start, fast finish) and roll onto the left side about the left feet.
    // After a full roll the body centre is 0.6 * width above ground, so lift it by the rest
    // of its half-width to leave it lying on its flank rather than sunk into the ground.
    const float k = std::clamp(time / kDieDuration, 0.0f, 1.0f);
    const float e = k * k;
    const float pivotX = -p.body.x * 0.6f;
    root = T({0.0f, 0.4f * p.body.x * e, 0.0f}) * T({pivotX, 0.0f, 0.0f}) * Rz(90.0f * e) *
           T({-pivotX, 0.0f, 0.0f});
  }
  const glm::mat4 body = root * T({0.0f, a.bodyBob, 0.0f}) * T(BodyCentre(p)) * Rx(a.bodyPitch) *
                         T(-BodyCentre(p));

  AnimalPartTransforms out;
  out[static_cast<std::size_t>(AnimalPart::Body)] = body * T(BodyCentre(p));
  const glm::mat4 neck = body * T(NeckJoint(p)) * Ry(a.headYaw * 0.4f) * Rx(a.neckTilt);
  out[static_cast<std::size_t>(AnimalPart::Neck)] = neck;
  // The head sits at the end of the neck, levelled back out of the neck's tilt.
  out[static_cast<std::size_t>(AnimalPart::Head)] =
      neck * T({0.0f, p.neckLength, 0.0f}) * Rx(-a.neckTilt) * Ry(a.headYaw * 0.6f) * Rx(a.headPitch) * Rz(a.headRoll);
  const AnimalPart legs[4] = {AnimalPart::LegFrontLeft, AnimalPart::LegFrontRight,
                              AnimalPart::LegBackLeft, AnimalPart::LegBackRight};
  for (int i = 0; i < 4; ++i) {
    out[static_cast<std::size_t>(legs[i])] = body * T(LegJoint(p, legs[i])) * Rx(-a.legSwing[i]);
  }
  out[static_cast<std::size_t>(AnimalPart::Tail)] =
      body * T(TailJoint(p)) * Ry(a.tailYaw) * Rx(-a.tailLift);
  return out;
}

}  // namespace bw::render::models
