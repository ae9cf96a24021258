// Tests for Heightfield: seeded determinism, the requested relief, the level start clearing,
// bilinear lookups with edge clamping, normals, roughness and rejection of bad defs.
// Depends on GoogleTest and the physics module.
#include "platform/physics/Heightfield.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace bw::physics {
namespace {

// Builds terrain grids from small definitions and checks them through their public queries. Def
// fixes the size at 128 and the height at 24, leaving seed, resolution and roughness to each test.
// Sample takes grid indices, while HeightAt and NormalAt take world coordinates centred on the
// origin; SampleX converts from the first to the second, so that both views can be compared at the
// same point. The last tests cover flat ground, definitions the constructor must refuse and
// lookups that must throw.
HeightfieldDef Def(uint32_t seed, int resolution = 65, float roughness = 0.5f) {
  return HeightfieldDef{seed, resolution, 128.0f, 24.0f, roughness};
}

// The grid is square and centred, so this serves Z as well. With a spacing of 2, index 0 of 65
// lies at -64, index 32 at 0 and index 64 at 64.
float SampleX(const Heightfield& f, int i) { return -0.5f * f.Size() + i * f.Spacing(); }

TEST(Heightfield, SameSeedGivesSameTerrainAndOtherSeedsDiffer) {
  const Heightfield a(Def(7));
  const Heightfield b(Def(7));
  ASSERT_EQ(a.Samples().size(), 65u * 65u);
  // Compared exactly, without tolerance: the same seed must give the same bits.
  for (size_t k = 0; k < a.Samples().size(); ++k) ASSERT_EQ(a.Samples()[k], b.Samples()[k]) << k;

  for (uint32_t other : {8u, 1007u, 0xFFFFFFFFu}) {
    const Heightfield c(Def(other));
    float max_diff = 0.0f;
    for (size_t k = 0; k < a.Samples().size(); ++k) {
      max_diff = std::max(max_diff, std::abs(a.Samples()[k] - c.Samples()[k]));
    }
    // At least one sample must differ by more than 4.8, a fifth of the height of 24. Seed 8 is
    // next to 7, so neighbouring seeds must diverge too.
    EXPECT_GT(max_diff, 0.2f * a.Def().height) << "seed " << other;
  }
}

TEST(Heightfield, ReliefStaysWithinRequestedHeightAndUsesMostOfIt) {
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    const Heightfield f(Def(seed));
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    for (float s : f.Samples()) {
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    // Exact equality, as the reported bounds must be heights that occur in the grid.
    EXPECT_EQ(f.MinHeight(), lo);
    EXPECT_EQ(f.MaxHeight(), hi);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, f.Def().height);
    // At a height of 24 the relief must span more than 14.4.
    EXPECT_GT(hi - lo, 0.6f * f.Def().height) << "seed " << seed;
  }
}

TEST(Heightfield, CentreClearingIsLevel) {
  // Odd and even resolutions: with an even one the origin falls between samples.
  for (int resolution : {65, 64}) {
    const Heightfield f(Def(5, resolution));
    // Makes sure the disc holds a good number of samples; with a tiny radius the loop below would
    // check next to nothing.
    ASSERT_GT(f.ClearingRadius(), 2.0f * f.Spacing());
    const float level = f.HeightAt(0.0f, 0.0f);
    for (int j = 0; j < f.Resolution(); ++j) {
      for (int i = 0; i < f.Resolution(); ++i) {
        const float x = SampleX(f, i);
        const float z = SampleX(f, j);
        if (std::sqrt(x * x + z * z) <= f.ClearingRadius()) {
          EXPECT_FLOAT_EQ(f.Sample(i, j), level) << i << "," << j;
        }
      }
    }
    const glm::vec3 n = f.NormalAt(0.0f, 0.0f);
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  }
}

TEST(Heightfield, HeightAtInterpolatesSamplesAndClampsAtEdges) {
  const Heightfield f(Def(11, 33));
  const int last = f.Resolution() - 1;
  // Includes points on the far edges, where interpolation has no further neighbour to read.
  for (auto [i, j] : {std::pair{0, 0}, {3, 17}, {last, 5}, {last, last}, {20, last}}) {
    EXPECT_FLOAT_EQ(f.HeightAt(SampleX(f, i), SampleX(f, j)), f.Sample(i, j));
  }
  // Halfway between four samples bilinear gives their mean.
  const float mid_x = SampleX(f, 4) + 0.5f * f.Spacing();
  const float mid_z = SampleX(f, 9) + 0.5f * f.Spacing();
  const float mean = 0.25f * (f.Sample(4, 9) + f.Sample(5, 9) + f.Sample(4, 10) + f.Sample(5, 10));
  EXPECT_NEAR(f.HeightAt(mid_x, mid_z), mean, 1e-4f);
  // Far outside, the nearest edge sample holds.
  EXPECT_FLOAT_EQ(f.HeightAt(-1e6f, SampleX(f, 6)), f.Sample(0, 6));
  EXPECT_FLOAT_EQ(f.HeightAt(SampleX(f, 6), 1e6f), f.Sample(6, last));
  // Infinity has to be clamped before it becomes an index, since converting it to an integer is
  // undefined. X goes to the last column and Z to the first row.
  EXPECT_FLOAT_EQ(f.HeightAt(std::numeric_limits<float>::infinity(), -1e9f), f.Sample(last, 0));
}

TEST(Heightfield, NormalsAreUnitAndPointDownhill) {
  const Heightfield f(Def(3));
  int sloped = 0;
  // The uneven steps land at varying places within the cells. Staying within 60 of the centre
  // leaves room for the one-unit probes before the edge at 64.
  for (float x = -60.0f; x <= 60.0f; x += 7.3f) {
    for (float z = -60.0f; z <= 60.0f; z += 6.1f) {
      const glm::vec3 n = f.NormalAt(x, z);
      ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f);
      ASSERT_GT(n.y, 0.0f);
      const glm::vec2 downhill(n.x, n.z);
      // On nearly level ground the horizontal part is too short to give a dependable direction.
      if (glm::length(downhill) < 0.05f) continue;
      ++sloped;
      // Half a spacing each way, so the two heights compared are one spacing apart. The vector's y
      // holds world Z.
      const glm::vec2 step = glm::normalize(downhill) * (0.5f * f.Spacing());
      EXPECT_LT(f.HeightAt(x + step.x, z + step.y), f.HeightAt(x - step.x, z - step.y))
          << x << "," << z;
    }
  }
  // Guards against passing because nearly all of the 340 points were skipped as level.
  EXPECT_GT(sloped, 50);
}

TEST(Heightfield, RougherTerrainHasMoreFineDetail) {
  auto fine_detail = [](const Heightfield& f) {
    // Mean second difference along X, relative to the relief.
    double sum = 0.0;
    const int res = f.Resolution();
    for (int j = 0; j < res; ++j) {
      for (int i = 1; i + 1 < res; ++i) {
        // Zero on an even slope: heights 1, 2, 3 give 0, while 1, 3, 1 give 4.
        sum += std::abs(f.Sample(i - 1, j) - 2.0f * f.Sample(i, j) + f.Sample(i + 1, j));
      }
    }
    // Dividing by the relief keeps a taller field from counting as rougher. It needs a field that
    // is not flat, and sums compare only between equal resolutions.
    return sum / (f.MaxHeight() - f.MinHeight());
  };
  const Heightfield smooth(Def(21, 129, 0.0f));
  const Heightfield rugged(Def(21, 129, 1.0f));
  EXPECT_GT(fine_detail(rugged), 2.0 * fine_detail(smooth));
}

TEST(Heightfield, ZeroHeightIsFlat) {
  // Zero height is a valid request, unlike the negative one refused below.
  const Heightfield f(HeightfieldDef{4, 9, 10.0f, 0.0f, 0.5f});
  EXPECT_EQ(f.MinHeight(), 0.0f);
  EXPECT_EQ(f.MaxHeight(), 0.0f);
  EXPECT_EQ(f.HeightAt(3.3f, -1.2f), 0.0f);
}

TEST(Heightfield, RejectsBadDefs) {
  // NaN fails every ordered comparison, so a plain check for values below a limit would let it
  // through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fields are seed, resolution, size, height and roughness. Each row spoils just one of them, so
  // no other check can account for the throw.
  const HeightfieldDef bad[] = {
      {1, 1, 100.0f, 10.0f, 0.5f},      {1, 0, 100.0f, 10.0f, 0.5f},
      {1, -5, 100.0f, 10.0f, 0.5f},     {1, 100000, 100.0f, 10.0f, 0.5f},
      {1, 33, 0.0f, 10.0f, 0.5f},       {1, 33, -8.0f, 10.0f, 0.5f},
      {1, 33, nan, 10.0f, 0.5f},        {1, 33, 100.0f, -1.0f, 0.5f},
      {1, 33, 100.0f, nan, 0.5f},       {1, 33, 100.0f, 10.0f, -0.1f},
      {1, 33, 100.0f, 10.0f, 1.5f},     {1, 33, 100.0f, 10.0f, nan},
  };
  for (const HeightfieldDef& def : bad) {
    EXPECT_THROW(Heightfield{def}, std::invalid_argument)
        << def.resolution << " " << def.size << " " << def.height << " " << def.roughness;
  }
  // The smallest accepted grid: two samples a side, with roughness at its lower limit.
  EXPECT_NO_THROW(Heightfield(HeightfieldDef{1, 2, 1.0f, 1.0f, 0.0f}));
}

TEST(Heightfield, CheckedAccessThrows) {
  const Heightfield f(Def(1, 17));
  EXPECT_THROW((void)f.Sample(-1, 0), std::out_of_range);
  // Each index needs its own check. In a flat array of 289 samples, one of (0, 17) and (17, 3)
  // would fall inside the storage, whichever index runs fastest.
  EXPECT_THROW((void)f.Sample(0, 17), std::out_of_range);
  EXPECT_THROW((void)f.Sample(17, 3), std::out_of_range);
  EXPECT_NO_THROW((void)f.Sample(16, 16));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN has no nearest edge, so it throws where infinity is clamped.
  EXPECT_THROW((void)f.HeightAt(nan, 0.0f), std::invalid_argument);
  EXPECT_THROW((void)f.NormalAt(0.0f, nan), std::invalid_argument);
}

}  // namespace
}  // namespace bw::physics
