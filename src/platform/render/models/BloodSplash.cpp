// Blood burst: ballistic droplets with a cone of spread around the exit direction. Each droplet
// is drawn as a short streak along its velocity (two crossed, two-sided diamonds: 8 triangles),
// which reads as a flying drop from any side and costs next to nothing to rasterise.
#include "platform/render/models/BloodSplash.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {
namespace {

constexpr float kGravity = 9.8f;
// How long a drop's motion is smeared into its streak, in seconds: a fast drop is a long line.
constexpr float kStreakTime = 0.016f;

// Two unit vectors square to `dir` and to each other.
void Across(const glm::vec3& dir, glm::vec3& a, glm::vec3& b) {
  const glm::vec3 ref = std::fabs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  a = glm::normalize(glm::cross(dir, ref));
  b = glm::cross(dir, a);
}

// Columns: x and z are the drop's width, y its length along `along`.
glm::mat4 Placed(const glm::vec3& at, const glm::vec3& along, const glm::vec3& sideA, const glm::vec3& sideB,
                 float length, float widthA, float widthB) {
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(sideA * widthA, 0.0f);
  m[1] = glm::vec4(along * length, 0.0f);
  m[2] = glm::vec4(sideB * widthB, 0.0f);
  m[3] = glm::vec4(at, 1.0f);
  return m;
}

}  // namespace

MeshData BuildBloodDropMesh() {
  // Along local +Y from the tail (y = -0.5) to the rounded head (y = +0.5), widest just behind
  // the head; the head is the bright fresh red, the tail thins and darkens. Every normal points
  // along the travel so both planes shade alike and the drop never shows facets.
  const glm::vec3 head = palette::kBlood * 1.25f, tail = palette::kBlood * 0.5f;
  const glm::vec3 n(0.0f, 1.0f, 0.0f);
  MeshData m;
  for (int plane = 0; plane < 2; ++plane) {
    const glm::vec3 side = plane == 0 ? glm::vec3(0.5f, 0, 0) : glm::vec3(0, 0, 0.5f);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0.0f, 0.5f, 0.0f}, n, head});
    m.vertices.push_back({side + glm::vec3(0, 0.25f, 0), n, head});
    m.vertices.push_back({-side + glm::vec3(0, 0.25f, 0), n, head});
    m.vertices.push_back({{0.0f, -0.5f, 0.0f}, n, tail});
    for (std::uint32_t t : {0u, 1u, 2u, 1u, 3u, 2u}) m.indices.push_back(base + t);
    for (std::uint32_t t : {0u, 2u, 1u, 1u, 2u, 3u}) m.indices.push_back(base + t);  // the back face
  }
  return m;
}

std::vector<Instance> BloodSplashInstances(std::uint32_t seed, const glm::vec3& origin,
                                           const glm::vec3& direction, float age, int count, float groundY) {
  std::vector<Instance> out;
  if (age < 0.0f || age >= kBloodSplashLifetime || count <= 0) return out;
  const float len = glm::length(direction);
  const glm::vec3 dir = len > 1e-6f ? direction / len : glm::vec3(0.0f, 0.0f, -1.0f);
  ModelRandom rng(seed);
  const float life = age / kBloodSplashLifetime;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const glm::vec3 jitter(rng.Range(-1.0f, 1.0f), rng.Range(-0.3f, 1.0f), rng.Range(-1.0f, 1.0f));
    const glm::vec3 v0 = (dir * rng.Range(1.0f, 3.5f) + jitter * 1.6f + glm::vec3(0, 1.2f, 0));
    const float width = rng.Range(0.01f, 0.022f) * (1.0f - life * life);
    const float shade = 1.0f + rng.Range(-0.15f, 0.2f);
    glm::vec3 p = origin + v0 * age + glm::vec3(0.0f, -0.5f * kGravity * age * age, 0.0f);
    // Fresh blood is bright; it darkens as it flies and clots.
    const float bright = 1.45f - 0.8f * life;
    Instance inst;
    if (p.y > groundY) {
      const glm::vec3 v = v0 + glm::vec3(0.0f, -kGravity * age, 0.0f);
      const float speed = glm::length(v);
      const glm::vec3 along = speed > 1e-4f ? v / speed : glm::vec3(0, -1, 0);
      glm::vec3 a, b;
      Across(along, a, b);
      inst.model = Placed(p, along, a, b, width * 2.0f + speed * kStreakTime, width, width);
      inst.tint = glm::vec4(bright * shade, bright, bright, 1.0f);
    } else {
      // Landed: where the arc met the ground, flattened into a small dark splash stretched the
      // way the drop was going.
      const float vy = v0.y, c = origin.y - groundY;
      const float land = (vy + std::sqrt(std::max(0.0f, vy * vy + 2.0f * kGravity * c))) / kGravity;
      p = origin + v0 * land;
      p.y = groundY + 0.01f;
      glm::vec3 flat(v0.x, 0.0f, v0.z);
      flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(1, 0, 0);
      const glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), flat);
      inst.model = Placed(p, flat, across, glm::vec3(0, 1, 0), width * 4.0f, width * 2.0f, width * 0.2f);
      inst.tint = glm::vec4(0.8f * shade, 0.8f, 0.8f, 1.0f);
    }
    out.push_back(inst);
  }
  return out;
}

}  // namespace bw::render::models
