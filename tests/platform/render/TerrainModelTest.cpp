// Terrain tiles from a heightfield: seamless edges, upward faces, colours by slope and height,
// LOD tiles with skirts, and argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "platform/physics/Heightfield.h"
#include "platform/render/GeometryChecks.h"
#include "platform/render/TestAssets.h"
#include "platform/render/models/TerrainModel.h"
#include "platform/render/models/WaterModel.h"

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

// The crack measure must cover the real gap between neighbouring tiles drawn at different
// levels of detail, and be no looser than that gap, since deeper skirts cost pixels.
TEST(TerrainModelTest, LodCrackIsTheWidestGapBetweenNeighboursEdges) {
  const physics::Heightfield field = SmallField();
  const std::vector<int> steps{1, 2, 4, 8};
  const float crack = TerrainLodCrack(field, 4, steps);
  EXPECT_GT(crack, 0.0f);
  EXPECT_LT(crack, field.MaxHeight() - field.MinHeight());
  // Heights of the surface edge of every tile at every level, sampled at the finest spacing.
  const auto tiles = BuildTerrainLodTiles(field, 4, steps);
  float widest = 0.0f;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col + 1 < 4; ++col) {
      // The shared edge of tile (col, row) and its +X neighbour, at x of the border line.
      const MeshData& left0 = tiles[row * 4 + col].lods[0];
      const float x = left0.Bounds().max.x;
      for (std::size_t a = 0; a < steps.size(); ++a) {
        for (std::size_t b = 0; b < steps.size(); ++b) {
          const MeshData& left = tiles[row * 4 + col].lods[a];
          const MeshData& right = tiles[row * 4 + col + 1].lods[b];
          // Each side's edge is a polyline through its vertices on the border line.
          auto edge = [x](const MeshData& m) {
            std::map<float, float> line;
            for (const MeshVertex& v : m.vertices)
              if (std::fabs(v.position.x - x) < 1e-3f) line[v.position.z] = v.position.y;
            return line;
          };
          const auto l = edge(left), r = edge(right);
          auto at = [](const std::map<float, float>& line, float z) {
            auto hi = line.lower_bound(z);
            if (hi == line.begin()) return hi->second;
            auto lo = std::prev(hi);
            if (hi == line.end()) return lo->second;
            return lo->second + (hi->second - lo->second) * (z - lo->first) / (hi->first - lo->first);
          };
          for (const auto& [z, y] : l) widest = std::max(widest, std::fabs(y - at(r, z)));
          for (const auto& [z, y] : r) widest = std::max(widest, std::fabs(y - at(l, z)));
        }
      }
    }
  }
  EXPECT_LE(widest, crack + 1e-4f);
  EXPECT_GE(widest, crack * 0.5f) << "the measure is far looser than any real gap";
  physics::HeightfieldDef flat;
  flat.resolution = 33;
  flat.height = 0.0f;
  EXPECT_NEAR(TerrainLodCrack(physics::Heightfield(flat), 4, steps), 0.0f, 1e-6f);
  EXPECT_THROW(TerrainLodCrack(field, 4, {3}), std::invalid_argument);
  EXPECT_THROW(TerrainLodCrack(field, 5, steps), std::invalid_argument);
}

// The lake bed is left out only where the water surface is drawn over it, at every level of
// detail; a miss would open a hole in the ground.
TEST(TerrainModelTest, HiddenLakeBedLiesUnderWater) {
  const physics::Heightfield field = SmallField();
  const float level = field.MinHeight() + (field.MaxHeight() - field.MinHeight()) * 0.4f;
  const MeshData water = BuildWaterSurface(field, level, (field.Resolution() - 1) / 2);
  auto underWater = [&](float x, float z) {
    for (const MeshVertex& v : water.vertices)  // quads' corners: a cell is 2 spacings wide
      if (std::fabs(v.position.x - x) <= field.Spacing() && std::fabs(v.position.z - z) <= field.Spacing()) return true;
    return false;
  };
  TerrainStyle style;
  style.hiddenBelow = level - 0.01f;
  const auto all = BuildTerrainLodTiles(field, 4, {1, 2, 4, 8});
  const auto cut = BuildTerrainLodTiles(field, 4, {1, 2, 4, 8}, style);
  std::size_t dropped = 0;
  for (std::size_t t = 0; t < all.size(); ++t) {
    for (std::size_t lod = 0; lod < all[t].lods.size(); ++lod) {
      const MeshData& full = all[t].lods[lod];
      const MeshData& kept = cut[t].lods[lod];
      std::set<std::tuple<float, float, float>> keptCentres;
      auto centre = [](const MeshData& m, std::size_t tri) {
        return (m.vertices[m.indices[tri * 3]].position + m.vertices[m.indices[tri * 3 + 1]].position +
                m.vertices[m.indices[tri * 3 + 2]].position) / 3.0f;
      };
      for (std::size_t tri = 0; tri < kept.TriangleCount(); ++tri) {
        const glm::vec3 c = centre(kept, tri);
        keptCentres.insert({c.x, c.y, c.z});
      }
      for (std::size_t tri = 0; tri < full.TriangleCount(); ++tri) {
        const glm::vec3 c = centre(full, tri);
        if (keptCentres.count({c.x, c.y, c.z})) continue;
        ++dropped;
        EXPECT_LT(c.y, level);
        EXPECT_TRUE(underWater(c.x, c.z)) << "lake bed left out without water at " << c.x << ", " << c.z;
      }
    }
  }
  EXPECT_GT(dropped, 0u) << "the fixture should have a pond";
}

// Each shipped level's start point stands on dry ground: three levels started the player in a
// drawn lake, with the water at knee height.
TEST(TerrainModelTest, NoLevelStartsInALake) {
  const std::string assets = testing::AssetsDir();
  std::ifstream sceneFile(assets + "/scenes/GamePlay.json");
  ASSERT_TRUE(sceneFile) << "missing GamePlay scene";
  const nlohmann::json scene = nlohmann::json::parse(sceneFile);
  std::map<std::string, glm::vec2> starts;
  for (const auto& root : scene["objects"])
    if (root.value("name", "") == "StartPoints")
      for (const auto& p : root["children"]) starts[p["name"]] = {p["position"][0], p["position"][2]};
  int withLakes = 0;
  for (int n = 1; n <= 20; ++n) {
    char level[16], start[16];
    std::snprintf(level, sizeof level, "Level%02d", n);
    std::snprintf(start, sizeof start, "StartPoint%02d", n);
    SCOPED_TRACE(level);
    ASSERT_TRUE(starts.count(start)) << "no " << start;
    std::ifstream in(assets + "/prefabs/" + level + ".json");
    ASSERT_TRUE(in) << "missing level file";
    const nlohmann::json prefab = nlohmann::json::parse(in);
    physics::HeightfieldDef def;
    float fill = 0.12f;
    glm::vec2 origin{0.0f};
    for (const auto& child : prefab["root"]["children"]) {
      const nlohmann::json& f = child["components"][0]["fields"];
      if (child.value("name", "") == "Terrain") {
        // Fields a level leaves out keep the defaults, which Terrain shares with HeightfieldDef.
        def.seed = f.value("seed", def.seed);
        def.resolution = f.value("resolution", def.resolution);
        def.size = f.value("size", def.size);
        def.height = f.value("height", def.height);
        def.roughness = f.value("roughness", def.roughness);
        if (child.contains("position")) origin = {child["position"][0], child["position"][2]};
      } else if (child.value("name", "") == "Environment") {
        fill = f.value("lakeFill", fill);
      }
    }
    const physics::Heightfield field(def);
    const float lake = LakeLevel(field, fill);
    const glm::vec2 at = starts[start] - origin;
    // The player's footing: a shore a step away is fine, standing in the water is not.
    float lowest = field.HeightAt(at.x, at.y);
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b) lowest = std::min(lowest, field.HeightAt(at.x + a, at.y + b));
    EXPECT_GT(lowest, lake) << "the start point stands in a lake";
    if (lake >= field.MinHeight()) ++withLakes;
  }
  EXPECT_GT(withLakes, 0) << "levels whose start is dry keep their lakes";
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
