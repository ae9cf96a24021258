// Each particle loops through the box: its height falls with time and wraps at the bottom, and
// its ground position wraps around the moving centre so the storm never runs out.
#include "platform/render/models/WeatherParticles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/ModelRandom.h"

namespace bw::render::models {
namespace {

float Wrap01(float v) { return v - std::floor(v); }

// A streak a few metres off is a thin line; the same streak a hand's breadth from the lens would
// fill half the picture as a grey wedge. Particles shrink away as they come within
// kNearFadeEnd of the camera and are left out nearer than kNearSkip.
constexpr float kRainStretch = 30.0f;

}  // namespace

MeshData BuildSnowflakeMesh() {
  MeshBuilder b;
  b.Sphere(0.5f, 3, 2, glm::vec3(0.97f, 0.98f, 1.0f));  // a six-faced crystal is enough at this size
  return b.Build();
}

MeshData BuildRaindropMesh() {
  MeshBuilder b;
  b.Ellipsoid({0.5f, 0.5f, 0.5f}, 3, 2, glm::vec3(0.72f, 0.78f, 0.86f));
  return b.Build();
}

WeatherParticles::WeatherParticles(PrecipitationKind kind, int count, std::uint32_t seed, float radius,
                                   float height)
    : kind_(kind), radius_(radius), height_(height) {
  if (count < 0 || !(radius > 0.0f) || !(height > 0.0f)) {
    throw std::invalid_argument("WeatherParticles: bad count, radius or height");
  }
  ModelRandom rng(seed);
  seeds_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Seed s;
    s.offset = {rng.Unit(), rng.Unit(), rng.Unit()};
    s.speed = kind == PrecipitationKind::Snow ? rng.Range(0.8f, 1.6f) : rng.Range(9.0f, 12.0f);
    s.phase = rng.Range(0.0f, 6.2832f);
    s.size = kind == PrecipitationKind::Snow ? rng.Range(0.04f, 0.08f) : rng.Range(0.012f, 0.02f);
    seeds_.push_back(s);
  }
}

std::vector<Instance> WeatherParticles::InstancesAt(float time, const glm::vec3& centre,
                                                    const glm::vec3& wind) const {
  std::vector<Instance> out;
  out.reserve(seeds_.size());
  const float span = radius_ * 2.0f;
  for (const Seed& s : seeds_) {
    const float fall = s.speed * time;
    glm::vec3 p;
    p.y = Wrap01(s.offset.y - fall / height_) * height_;
    glm::vec3 drift = wind * time;
    if (kind_ == PrecipitationKind::Snow) {
      // Flakes sway as they fall.
      drift.x += 0.4f * std::sin(time * 1.3f + s.phase);
      drift.z += 0.4f * std::cos(time * 1.1f + s.phase);
    }
    // Wrap in world space around the centre, so particles stay put while the camera moves.
    p.x = centre.x - radius_ + Wrap01((s.offset.x * span + drift.x - (centre.x - radius_)) / span) * span;
    p.z = centre.z - radius_ + Wrap01((s.offset.z * span + drift.z - (centre.z - radius_)) / span) * span;
    p.y += centre.y - height_ * 0.35f;
    // Measured to the particle's nearest end, so a long streak is judged by its tip.
    const float reach = 0.5f * s.size * (kind_ == PrecipitationKind::Rain ? kRainStretch : 1.0f);
    const float gap = glm::length(p - centre) - reach;
    if (gap < kNearSkip) continue;
    const float t = std::min(1.0f, (gap - kNearSkip) / (kNearFadeEnd - kNearSkip));
    const float size = s.size * t * t * (3.0f - 2.0f * t);
    Instance inst;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    if (kind_ == PrecipitationKind::Rain) {
      m = glm::scale(m, {size, size * kRainStretch, size});  // a streak stretched by its speed
    } else {
      m = glm::scale(m, glm::vec3(size));
    }
    inst.model = m;
    // Flakes and drops catch light from every side; brighten them so they read as white and
    // silver against an overcast sky rather than as grey specks.
    inst.tint = kind_ == PrecipitationKind::Snow ? glm::vec4(1.7f, 1.7f, 1.7f, 1.0f)
                                                 : glm::vec4(1.3f, 1.3f, 1.4f, 1.0f);
    out.push_back(inst);
  }
  return out;
}

}  // namespace bw::render::models
