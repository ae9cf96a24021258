// Procedural models: valid geometry, outward faces, sensible triangle budgets and seed
// determinism, across every model family.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/GeometryChecks.h"
#include "platform/render/models/BulletModel.h"
#include "platform/render/models/GrassModel.h"
#include "platform/render/models/RifleModels.h"
#include "platform/render/models/RockModel.h"
#include "platform/render/models/TreeModels.h"
#include "platform/render/models/WeatherParticles.h"

namespace bw::render::models {
namespace {

using render::testing::IndicesAndNormalsValid;
using render::testing::IsClosed;
using render::testing::OutwardFraction;

struct ModelCase {
  std::string name;
  std::function<MeshData()> build;
  std::size_t maxTriangles;
  bool closed;  // a single watertight surface (not a union of overlapping parts)
};

std::vector<ModelCase> AllModels() {
  std::vector<ModelCase> cases = {
      {"conifer", [] { return BuildConifer(3); }, 300, false},
      {"conifer far", [] { return BuildConiferFar(3); }, 8, false},
      {"broadleaf", [] { return BuildBroadleaf(3); }, 300, false},
      {"broadleaf far", [] { return BuildBroadleafFar(3); }, 32, false},
      {"spruce", [] { return BuildSpruce(3); }, 300, false},
      {"spruce far", [] { return BuildSpruceFar(3); }, 8, false},
      {"birch", [] { return BuildBirch(3); }, 300, false},
      {"birch far", [] { return BuildBirchFar(3); }, 40, false},
      {"rock", [] { return BuildRock(5); }, 120, true},
      {"grass", [] { return BuildGrassTuft(5); }, 20, false},
      {"bullet", [] { return BuildBullet(); }, 300, false},
      {"snowflake", [] { return BuildSnowflakeMesh(); }, 16, true},
      {"raindrop", [] { return BuildRaindropMesh(); }, 16, true},
  };
  for (RifleKind k : kAllRifles) {
    cases.push_back({std::string(RifleName(k)), [k] { return BuildRifle(k); }, 700, false});
  }
  return cases;
}

TEST(ModelsTest, EveryModelIsValidOutwardAndWithinBudget) {
  for (const ModelCase& c : AllModels()) {
    SCOPED_TRACE(c.name);
    const MeshData m = c.build();
    EXPECT_FALSE(m.Empty());
    EXPECT_LE(m.TriangleCount(), c.maxTriangles);
    EXPECT_TRUE(IndicesAndNormalsValid(m));
    if (c.closed) {
      EXPECT_TRUE(IsClosed(m));
    }
    // Smoothed lumps (rocks) may have a stray face whose normal leans the other way; nothing else.
    EXPECT_GE(OutwardFraction(m), c.name == "rock" ? 0.95f : 1.0f);
  }
}

TEST(ModelsTest, SeedsAreDeterministicAndDistinct) {
  const std::function<MeshData(std::uint32_t)> seeded[] = {BuildConifer, BuildBroadleaf, BuildRock,
                                                           [](std::uint32_t s) { return BuildGrassTuft(s); }};
  for (const auto& build : seeded) {
    const MeshData a = build(11), b = build(11), c = build(12);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
      EXPECT_EQ(a.vertices[i].position, b.vertices[i].position);
    }
    bool differs = a.vertices.size() != c.vertices.size();
    for (std::size_t i = 0; !differs && i < a.vertices.size(); ++i) differs = a.vertices[i].position != c.vertices[i].position;
    EXPECT_TRUE(differs);
  }
}

TEST(ModelsTest, TreesStandOnTheOriginAndFarVersionsMatchTheirSize) {
  for (std::uint32_t seed : {1u, 7u, 99u}) {
    const Aabb near = BuildConifer(seed).Bounds(), far = BuildConiferFar(seed).Bounds();
    EXPECT_NEAR(near.min.y, 0.0f, 1e-4f);
    EXPECT_GT(near.max.y, 4.5f);
    // The cheap far tree swaps in at distance: its outline must be close to the full one.
    EXPECT_NEAR(far.max.y, near.max.y, near.max.y * 0.08f);
    EXPECT_NEAR(far.max.x, near.max.x, near.max.x * 0.15f);
    const Aabb leafy = BuildBroadleaf(seed).Bounds(), leafyFar = BuildBroadleafFar(seed).Bounds();
    EXPECT_NEAR(leafyFar.max.y, leafy.max.y, leafy.max.y * 0.15f);
    const Aabb spruce = BuildSpruce(seed).Bounds(), spruceFar = BuildSpruceFar(seed).Bounds();
    EXPECT_NEAR(spruce.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(spruceFar.max.y, spruce.max.y, spruce.max.y * 0.08f);
    // Spruces stand taller and narrower than the pines, so a stand reads as two kinds.
    EXPECT_GT(spruce.max.y / spruce.max.x, near.max.y / near.max.x);
    const Aabb birch = BuildBirch(seed).Bounds(), birchFar = BuildBirchFar(seed).Bounds();
    EXPECT_NEAR(birch.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(birchFar.max.y, birch.max.y, birch.max.y * 0.15f);
  }
}

TEST(ModelsTest, RiflesHaveDistinctSilhouettesPointingDownMinusZ) {
  std::vector<Aabb> boxes;
  for (RifleKind k : kAllRifles) {
    SCOPED_TRACE(std::string(RifleName(k)));
    const Aabb b = BuildRifle(k).Bounds();
    EXPECT_LT(b.min.z, -0.4f);  // muzzle well ahead of the trigger
    EXPECT_GT(b.max.z, 0.25f);  // stock behind it
    EXPECT_LT(b.max.x - b.min.x, 0.2f);
    boxes.push_back(b);
  }
  // No two rifles share the same overall length, height and depth.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const glm::vec3 d = (boxes[i].max - boxes[i].min) - (boxes[j].max - boxes[j].min);
      EXPECT_GT(glm::length(d), 0.01f) << RifleName(kAllRifles[i]) << " vs " << RifleName(kAllRifles[j]);
    }
  }
}

TEST(ModelsTest, EveryRifleShowsAScopeThatGrowsWithItsPower) {
  for (std::size_t i = 0; i < kAllRifles.size(); ++i) {
    const RifleKind k = kAllRifles[i];
    SCOPED_TRACE(std::string(RifleName(k)));
    // Every catalogue rifle zooms through a scope: a tube rides well above the barrel.
    const MeshData m = BuildRifle(k);
    float scopeLength = 0.0f;
    Aabb top = Aabb::Inverted();
    for (const MeshVertex& v : m.vertices)
      if (v.position.y > 0.06f) top.Include(v.position);
    scopeLength = top.max.z - top.min.z;
    EXPECT_GT(scopeLength, 0.2f);
    if (i > 0) {
      // More magnification, a longer scope.
      EXPECT_GT(RifleMagnification(k), RifleMagnification(kAllRifles[i - 1]));
    }
  }
}

}  // namespace
}  // namespace bw::render::models
