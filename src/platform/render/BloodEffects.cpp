// Blood drawing from a creature's wound records.
#include "platform/render/BloodEffects.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Rendering.h"
#include "platform/render/models/BloodSplash.h"
#include "platform/render/models/ModelRandom.h"

namespace bw::render {
namespace {

// Dark, clotting red; multiplied over grass it reads as blood soaked into it.
constexpr glm::vec3 kGroundBlood{0.42f, 0.05f, 0.04f};

Instance Disc(const glm::vec3& at, float radius, float strength, float yaw) {
  Instance d;
  d.model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at + glm::vec3(0.0f, 0.03f, 0.0f)), yaw, {0, 1, 0}),
                       glm::vec3(radius, 1.0f, radius * 0.7f));
  d.tint = glm::vec4(kGroundBlood, strength);
  return d;
}

}  // namespace

void AppendBloodOnGround(const BloodMarks& creature, const glm::vec3& restingAt, double now,
                         std::vector<Instance>& out) {
  const auto& trail = creature.bloodTrail();
  const auto seed = static_cast<std::uint32_t>(creature.sequence());
  for (std::size_t i = 0; i < trail.size(); ++i) {
    // A couple of drops around each point, never quite in line.
    for (int k = 0; k < 2; ++k) {
      const float a = 6.283f * models::HashUnit(seed, static_cast<int>(i), k);
      const float r = 0.15f + 0.25f * models::HashUnit(seed, static_cast<int>(i), k + 7);
      const glm::vec3 p = trail[i] + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
      out.push_back(Disc(p, 0.06f + 0.1f * models::HashUnit(seed, static_cast<int>(i), k + 3), 0.8f, a));
    }
  }
  if (creature.fallen() && !creature.wounds().empty()) {
    // The pool spreads quickly at first, then slows, from the killing shot on.
    const float t = static_cast<float>(std::max(0.0, now - creature.wounds().back().time));
    const float grow = std::sqrt(std::min(1.0f, t / 5.0f));
    out.push_back(Disc(restingAt, 0.12f + 0.45f * grow, 0.85f, 0.7f));
  }
}

void AppendWoundSprays(const BloodMarks& creature, double now, std::vector<Instance>& out) {
  const glm::mat4 world = creature.gameObject().worldMatrix();
  // The creature stands on the ground, so its own height is where falling drops land.
  const float ground = creature.gameObject().position().y;
  std::uint32_t n = 0;
  for (const BloodMarks::Wound& w : creature.wounds()) {
    ++n;
    const float age = static_cast<float>(now - w.time);
    if (age < 0.0f || age >= models::kBloodSplashLifetime) continue;
    const glm::vec3 at(world * glm::vec4(w.local, 1.0f));
    const std::vector<Instance> drops =
        models::BloodSplashInstances(static_cast<std::uint32_t>(creature.sequence()) * 31u + n, at, w.outward, age, 22, ground);
    out.insert(out.end(), drops.begin(), drops.end());
  }
}

}  // namespace bw::render
