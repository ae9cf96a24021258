// Euler conversions and look rotations. Depends on: GLM.
#include "platform/engine/Math.h"

#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace bw {

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Values a hair under 360 come from rounding; they mean 0.
  if (r >= 359.9995f) r = 0.0f;
  return r;
}
}  // namespace

Quat QuatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

Vec3 EulerFromQuat(const Quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float AngleBetween(const Quat& a, const Quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::fmin(1.0f, d)));
}

Quat LookRotation(const Vec3& dir, const Vec3& up) {
  const float len = glm::length(dir);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = dir / len;
  // With no usable up (none given, or along the direction) any up across the direction will
  // do; +Z unless the direction itself runs along Z.
  const float upLen = glm::length(up);
  Vec3 u = upLen < 1e-6f ? Vec3(0, 1, 0) : up / upLen;
  if (std::fabs(glm::dot(u, f)) > 0.9999f) u = std::fabs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Vec3 r = glm::normalize(glm::cross(f, u));
  const Vec3 uu = glm::cross(r, f);
  glm::mat3 m;
  m[0] = r;
  m[1] = uu;
  m[2] = -f;
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace bw
