// Terrain tiles from a heightfield: seamless edges, upward faces, colours by slope and height,
// LOD tiles with skirts, and argument checks.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/physics/Heightfield.h"
#include "platform/render/GeometryChecks.h"
#include "platform/render/models/TerrainModel.h"

namespace bw::render::models {
namespace {

physics::Heightfield SmallField() {
  physics::HeightfieldDef def;
  def.seed = 3;
  def.resolution = 33;
  def.size = 64.0f;
  def.height = 12.0f;
  return physics::Heightfield(def);
}

TEST(TerrainModelTest, TilesCoverTheGridFaceUpAndFollowTheHeights) {
  const physics::Heightfield field = SmallField();
  const auto tiles = BuildTerrainTiles(field, 4);
  ASSERT_EQ(tiles.size(), 16u);
  std::size_t tris = 0;
  for (const MeshData& t : tiles) {
    EXPECT_TRUE(render::testing::IndicesAndNormalsValid(t));
    EXPECT_EQ(render::testing::OutwardFraction(t), 1.0f);
    tris += t.TriangleCount();
    for (const MeshVertex& v : t.vertices) {
      EXPECT_NEAR(v.position.y, field.HeightAt(v.position.x, v.position.z), 1e-3f);
    }
  }
  EXPECT_EQ(tris, 32u * 32u * 2u);
}

TEST(TerrainModelTest, NeighbouringTilesShareEdgeVertices) {
  const physics::Heightfield field = SmallField();
  const auto tiles = BuildTerrainTiles(field, 2);
  // Every x = 0 vertex of the left tile appears in the right tile at the same height.
  std::map<std::pair<int, int>, float> rightEdge;
  for (const MeshVertex& v : tiles[1].vertices) {
    rightEdge[{static_cast<int>(std::lround(v.position.x * 100)), static_cast<int>(std::lround(v.position.z * 100))}] = v.position.y;
  }
  int shared = 0;
  for (const MeshVertex& v : tiles[0].vertices) {
    if (std::fabs(v.position.x) > 1e-4f) continue;
    auto it = rightEdge.find({0, static_cast<int>(std::lround(v.position.z * 100))});
    ASSERT_NE(it, rightEdge.end());
    EXPECT_FLOAT_EQ(it->second, v.position.y);
    ++shared;
  }
  EXPECT_EQ(shared, 17);
}

TEST(TerrainModelTest, ColourFollowsSlopeAndHeight) {
  const TerrainStyle style;
  const glm::vec3 meadow = TerrainColour(0.0f, 0.2f, 0.5f, style);
  const glm::vec3 cliff = TerrainColour(0.8f, 0.4f, 0.5f, style);
  const glm::vec3 summit = TerrainColour(0.05f, 0.98f, 0.5f, style);
  const glm::vec3 steepSummit = TerrainColour(0.8f, 0.98f, 0.5f, style);
  EXPECT_GT(meadow.g, meadow.r * 1.3f);                        // green
  EXPECT_LT(std::fabs(cliff.r - cliff.g), 0.06f);              // grey
  EXPECT_GT(summit.r + summit.g + summit.b, 2.6f);             // white
  EXPECT_LT(steepSummit.r + steepSummit.g + steepSummit.b, 2.0f);  // snow slides off cliffs
  TerrainStyle noSnow;
  noSnow.snowLine = 2.0f;
  EXPECT_LT(TerrainColour(0.05f, 0.98f, 0.5f, noSnow).b, 0.5f);
}

TEST(TerrainModelTest, LodTilesGetCoarserAndSkirtsHangBelow) {
  const physics::Heightfield field = SmallField();
  TerrainStyle style;
  style.skirtDepth = 2.0f;
  const auto tiles = BuildTerrainLodTiles(field, 4, {1, 2, 4}, style);
  ASSERT_EQ(tiles.size(), 16u);
  for (const TerrainTile& t : tiles) {
    ASSERT_EQ(t.lods.size(), 3u);
    // 8x8 cells at step 1 -> 128 surface + 64 skirt triangles; halves per side each level.
    EXPECT_EQ(t.lods[0].TriangleCount(), 128u + 64u);
    EXPECT_EQ(t.lods[1].TriangleCount(), 32u + 32u);
    EXPECT_EQ(t.lods[2].TriangleCount(), 8u + 16u);
    EXPECT_LT(t.lods[0].Bounds().min.y, t.bounds.max.y);
    for (const MeshData& m : t.lods) {
      // Surface triangles come first and face up; skirt quads follow and face away from the
      // tile's centre, so they are seen only through a crack from outside.
      const std::size_t cellsPerSide = static_cast<std::size_t>(std::lround(std::sqrt(
          static_cast<double>(m.TriangleCount()) / 2.0 + 4.0) - 2.0));
      const std::size_t surface = cellsPerSide * cellsPerSide * 2;
      const glm::vec3 c = t.bounds.Centre();
      for (std::size_t tri = 0; tri < m.TriangleCount(); ++tri) {
        const glm::vec3 a = m.vertices[m.indices[tri * 3]].position, b = m.vertices[m.indices[tri * 3 + 1]].position,
                        d = m.vertices[m.indices[tri * 3 + 2]].position;
        const glm::vec3 n = glm::cross(b - a, d - a);
        if (tri < surface) {
          EXPECT_GT(n.y, 0.0f);
        } else {
          const glm::vec3 out = (a + b + d) / 3.0f - c;
          EXPECT_GT(n.x * out.x + n.z * out.z, 0.0f) << "skirt triangle " << tri;
        }
      }
    }
  }
  const Aabb& b = tiles[0].bounds;
  EXPECT_EQ(PickTerrainLod(b, b.Centre(), 30.0f, 3), 0);
  EXPECT_EQ(PickTerrainLod(b, b.Centre() + glm::vec3(b.Extent().x + 40.0f, 0, 0), 30.0f, 3), 1);
  EXPECT_EQ(PickTerrainLod(b, b.Centre() + glm::vec3(b.Extent().x + 500.0f, 0, 0), 30.0f, 3), 2);
}

TEST(TerrainModelTest, RejectsImpossibleTilings) {
  const physics::Heightfield field = SmallField();
  EXPECT_THROW(BuildTerrainTiles(field, 0), std::invalid_argument);
  EXPECT_THROW(BuildTerrainTiles(field, 64), std::invalid_argument);
  TerrainStyle bad;
  bad.step = 0;
  EXPECT_THROW(BuildTerrainTiles(field, 2, bad), std::invalid_argument);
  EXPECT_THROW(BuildTerrainLodTiles(field, 5, {1}), std::invalid_argument);
  EXPECT_THROW(BuildTerrainLodTiles(field, 4, {3}), std::invalid_argument);
  EXPECT_THROW(BuildTerrainLodTiles(field, 4, {}), std::invalid_argument);
}

}  // namespace
}  // namespace bw::render::models
