// Rotations as the game writes them: Euler angles in degrees (yaw Y, then pitch X, then roll Z)
// round-tripping through quaternions, the axis conventions, and LookRotation.
// Depends on: Math (GLM).
#include "platform/engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bw {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

bool Finite(const Quat& q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

// Angles already in the form EulerFromQuat gives back: pitch in [0, 90) or (270, 360).
class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerRoundTrip, ComesBackTheSame) {
  const Vec3 e = GetParam();
  const Vec3 back = EulerFromQuat(QuatFromEuler(e));
  ExpectNear(back, e, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(30, 0, 0), Vec3(0, 45, 0), Vec3(0, 0, 60),
                                           Vec3(10, 20, 30), Vec3(350, 270, 5), Vec3(89, 180, 0),
                                           Vec3(271, 359, 359), Vec3(45, 135, 225), Vec3(0, 0.5f, 0)));

// Angles outside that form come back different but must name the same rotation.
class EulerSameRotation : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerSameRotation, NamesTheSameRotation) {
  const Quat q = QuatFromEuler(GetParam());
  const Vec3 back = EulerFromQuat(q);
  for (float a : {back.x, back.y, back.z}) {
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
  }
  EXPECT_NEAR(AngleBetween(QuatFromEuler(back), q), 0.0f, 0.05f) << back.x << " " << back.y << " " << back.z;
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerSameRotation,
                         ::testing::Values(Vec3(-10, 0, 0), Vec3(0, -90, 0), Vec3(0, 720, -30), Vec3(180, 0, 0),
                                           Vec3(135, 20, 10), Vec3(90, 30, 0), Vec3(270, 0, 45),
                                           Vec3(-90, 45, 45)));

TEST(Math, AxisConventions) {
  // Forward is -Z; yaw turns about +Y, pitch about +X, roll about +Z, all counter-clockwise.
  ExpectNear(Forward(Quat(1, 0, 0, 0)), {0, 0, -1});
  ExpectNear(Forward(QuatFromEuler({0, 90, 0})), {-1, 0, 0});
  ExpectNear(Forward(QuatFromEuler({90, 0, 0})), {0, 1, 0});
  ExpectNear(Right(QuatFromEuler({0, 0, 90})), {0, 1, 0});
  ExpectNear(Up(QuatFromEuler({0, 0, 0})), {0, 1, 0});
  // The order is yaw, then pitch, then roll: R = Ry * Rx * Rz.
  const Quat composed = glm::angleAxis(glm::radians(40.0f), Vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0)) *
                        glm::angleAxis(glm::radians(20.0f), Vec3(0, 0, 1));
  EXPECT_NEAR(AngleBetween(QuatFromEuler({30, 40, 20}), composed), 0.0f, 0.05f);
}

TEST(Math, AngleBetween) {
  const Quat q = QuatFromEuler({10, 20, 30});
  EXPECT_NEAR(AngleBetween(q, q), 0.0f, 0.05f);
  EXPECT_NEAR(AngleBetween(q, -q), 0.0f, 0.05f) << "q and -q are one rotation";
  EXPECT_NEAR(AngleBetween(Quat(1, 0, 0, 0), QuatFromEuler({0, 90, 0})), 90.0f, 0.01f);
  EXPECT_NEAR(AngleBetween(Quat(1, 0, 0, 0), QuatFromEuler({0, 180, 0})), 180.0f, 0.01f);
}

struct LookCase {
  Vec3 dir;
  Vec3 up;
  friend void PrintTo(const LookCase& c, std::ostream* os) {
    *os << "dir (" << c.dir.x << ", " << c.dir.y << ", " << c.dir.z << ") up (" << c.up.x << ", " << c.up.y << ", "
        << c.up.z << ")";
  }
};

class LookRotationCase : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotationCase, ForwardPointsAlongTheDirection) {
  const auto [dir, up] = GetParam();
  const Quat q = LookRotation(dir, up);
  ASSERT_TRUE(Finite(q));
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
  ExpectNear(Forward(q), glm::normalize(dir));
  // Up stays on the side of the wanted up whenever that is not along the direction.
  const Vec3 f = glm::normalize(dir);
  if (glm::length(glm::cross(f, up)) > 0.01f) {
    EXPECT_GT(glm::dot(Up(q), up), 0.0f);
    EXPECT_NEAR(glm::dot(Right(q), up), 0.0f, 1e-4f) << "right stays level";
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, LookRotationCase,
                         ::testing::Values(LookCase{{0, 0, -1}, {0, 1, 0}}, LookCase{{1, 0, 0}, {0, 1, 0}},
                                           LookCase{{0, 0, 5}, {0, 1, 0}}, LookCase{{3, -2, 1}, {0, 1, 0}},
                                           LookCase{{0, 1, 0}, {0, 1, 0}}, LookCase{{0, -4, 0}, {0, 1, 0}},
                                           LookCase{{1, 1, 0}, {0, 0, 1}}, LookCase{{0, 0, 2}, {0, 0, 1}},
                                           LookCase{{0, 0, -1}, {0, 0, 0}}));

TEST(Math, LookRotationOfNoDirectionIsIdentity) {
  const Quat q = LookRotation({0, 0, 0});
  EXPECT_NEAR(AngleBetween(q, Quat(1, 0, 0, 0)), 0.0f, 0.01f);
}

}  // namespace
}  // namespace bw
