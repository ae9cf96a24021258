// Muzzle flash: a star and crossed flame tongues, coloured hot at the muzzle and cooler at the tips.
#include "platform/render/models/MuzzleFlash.h"

#include <cmath>
#include <cstdint>

namespace bw::render::models {

namespace {
const glm::vec3 kCore(1.0f, 0.97f, 0.82f);
const glm::vec3 kFlame(1.0f, 0.62f, 0.18f);

// A triangle drawn from both sides; the normal points up so the sky light, not the sun's
// angle, sets its shade (the tint then drives it to full brightness).
void Both(MeshData& m, const glm::vec3& a, const glm::vec3& ca, const glm::vec3& b, const glm::vec3& cb,
          const glm::vec3& c, const glm::vec3& cc) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  m.vertices.push_back({a, up, ca});
  m.vertices.push_back({b, up, cb});
  m.vertices.push_back({c, up, cc});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 1u}) m.indices.push_back(base + i);
}
}  // namespace

MeshData BuildMuzzleFlash() {
  MeshData m;
  const glm::vec3 origin(0.0f);
  // The star across the muzzle: six points, every other one longer.
  constexpr int kPoints = 6;
  for (int i = 0; i < kPoints; ++i) {
    const float a0 = 6.2831853f * static_cast<float>(i) / kPoints;
    const float a1 = 6.2831853f * (static_cast<float>(i) + 0.5f) / kPoints;
    const float a2 = 6.2831853f * (static_cast<float>(i) + 1.0f) / kPoints;
    const float tip = i % 2 == 0 ? 0.09f : 0.06f;
    const glm::vec3 p0(0.025f * std::cos(a0), 0.025f * std::sin(a0), 0.0f);
    const glm::vec3 p1(tip * std::cos(a1), tip * std::sin(a1), -0.01f);
    const glm::vec3 p2(0.025f * std::cos(a2), 0.025f * std::sin(a2), 0.0f);
    Both(m, origin, kCore, p0, kCore, p1, kFlame);
    Both(m, origin, kCore, p1, kFlame, p2, kCore);
  }
  // Three tongues of flame forward along the shot, crossed at 60 degrees.
  for (int i = 0; i < 3; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / 3.0f;
    const glm::vec3 side(0.035f * std::cos(a), 0.035f * std::sin(a), 0.0f);
    Both(m, -side, kCore, side, kCore, glm::vec3(0.0f, 0.0f, -0.3f), kFlame);
  }
  return m;
}

glm::vec3 MuzzlePoint(const MeshData& rifle) {
  if (rifle.vertices.empty()) return glm::vec3(0.0f);
  float front = rifle.vertices.front().position.z;
  for (const MeshVertex& v : rifle.vertices) front = std::fmin(front, v.position.z);
  glm::vec3 sum(0.0f);
  int n = 0;
  for (const MeshVertex& v : rifle.vertices)
    if (v.position.z <= front + 0.015f) {
      sum += v.position;
      ++n;
    }
  return glm::vec3(sum.x / n, sum.y / n, front);
}

}  // namespace bw::render::models
