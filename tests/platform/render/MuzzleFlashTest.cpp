// The muzzle flash: a small, cheap burst reaching forward from the muzzle, and the muzzle found
// at the front of each rifle on its barrel's line.
// Depends on: render models MuzzleFlash, RifleModels.
#include "platform/render/models/MuzzleFlash.h"

#include <gtest/gtest.h>

#include "platform/render/models/RifleModels.h"

namespace bw::render::models {
namespace {

TEST(MuzzleFlash, IsASmallBurstReachingForward) {
  const MeshData flash = BuildMuzzleFlash();
  const Aabb box = flash.Bounds();
  EXPECT_LE(flash.TriangleCount(), 40u) << "a flash must cost next to nothing to draw";
  EXPECT_NEAR(box.min.z, -0.3f, 0.01f) << "the flame reaches forward along the shot";
  EXPECT_LE(box.max.z, 0.001f) << "nothing burns back into the barrel";
  EXPECT_LT(box.max.x - box.min.x, 0.25f);
}

TEST(MuzzleFlash, TheMuzzleIsTheMiddleOfTheFrontFace) {
  // A bar 1 m long ending at z = -1 with a 2 cm face centred at (0.1, 0.3).
  MeshData bar;
  for (float z : {0.0f, -1.0f})
    for (float x : {0.09f, 0.11f})
      for (float y : {0.29f, 0.31f}) bar.vertices.push_back({{x, y, z}});
  const glm::vec3 m = MuzzlePoint(bar);
  EXPECT_NEAR(m.x, 0.1f, 1e-5f);
  EXPECT_NEAR(m.y, 0.3f, 1e-5f);
  EXPECT_NEAR(m.z, -1.0f, 1e-5f);
  EXPECT_EQ(MuzzlePoint(MeshData{}), glm::vec3(0.0f));

  for (RifleKind kind : kAllRifles) {
    const MeshData rifle = BuildRifle(kind);
    const Aabb box = rifle.Bounds();
    const glm::vec3 muzzle = MuzzlePoint(rifle);
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_FLOAT_EQ(muzzle.z, box.min.z);
    EXPECT_NEAR(muzzle.x, 0.0f, 0.01f) << "the barrel runs down the rifle's centre line";
    EXPECT_GT(muzzle.y, box.min.y);
    EXPECT_LT(muzzle.y, box.max.y);
  }
}

}  // namespace
}  // namespace bw::render::models
