// Plane extraction from the combined matrix (rows added to / taken from the w row), then the
// usual "positive vertex" box test.
#include "platform/render/Frustum.h"

namespace bw::render {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // GLM is column-major: row r is (m[0][r], m[1][r], m[2][r], m[3][r]).
  auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : f.planes_) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Contains(const glm::vec3& point) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), point) + p.w < 0.0f) return false;
  }
  return true;
}

bool Frustum::Intersects(const Aabb& box) const {
  for (const glm::vec4& p : planes_) {
    const glm::vec3 n(p);
    // The corner furthest along the plane normal; if even it is outside, the box is.
    const glm::vec3 corner(n.x >= 0.0f ? box.max.x : box.min.x, n.y >= 0.0f ? box.max.y : box.min.y,
                           n.z >= 0.0f ? box.max.z : box.min.z);
    if (glm::dot(n, corner) + p.w < 0.0f) return false;
  }
  return true;
}

bool Frustum::Intersects(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& p : planes_) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace bw::render
