// Vectors, rotations and Euler angles as the whole game uses them.
//
// Conventions: right-handed world, +Y up, an object's forward is its -Z axis. Euler angles are
// in degrees and apply yaw about Y, then pitch about X, then roll about Z (R = Ry * Rx * Rz).
// Angles read back are normalised into [0, 360).
// Depends on: GLM.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bw {

using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);

// Angle in degrees between two rotations (0 when they are the same rotation).
float AngleBetween(const Quat& a, const Quat& b);

// Rotation whose forward (-Z) points along `dir`, keeping `up` as close to up as possible.
Quat LookRotation(const Vec3& dir, const Vec3& up = Vec3(0, 1, 0));

inline Vec3 Forward(const Quat& q) { return q * Vec3(0, 0, -1); }
inline Vec3 Up(const Quat& q) { return q * Vec3(0, 1, 0); }
inline Vec3 Right(const Quat& q) { return q * Vec3(1, 0, 0); }

}  // namespace bw
