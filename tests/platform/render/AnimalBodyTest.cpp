// Animal meshes: every species at every level of detail is a set of closed surfaces facing
// outwards, weighted to real bones with weights summing to one, standing on y = 0, within its
// triangle budget, and set apart from the others by its outline.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>

#include "platform/render/GeometryChecks.h"
#include "platform/render/models/AnimalBody.h"

namespace bw::render::models {
namespace {

using render::testing::IndicesAndNormalsValid;
using render::testing::IsClosed;
using render::testing::OutwardFraction;

// Signed volume of each connected piece (by shared vertices): positive when it winds outwards.
std::vector<float> PieceVolumes(const MeshData& m) {
  std::vector<std::uint32_t> root(m.vertices.size());
  std::iota(root.begin(), root.end(), 0u);
  auto find = [&](std::uint32_t v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    root[find(m.indices[t + 1])] = find(m.indices[t]);
    root[find(m.indices[t + 2])] = find(m.indices[t]);
  }
  std::map<std::uint32_t, float> vol;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                    c = m.vertices[m.indices[t + 2]].position;
    vol[find(m.indices[t])] += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  std::vector<float> out;
  for (const auto& [r, v] : vol) out.push_back(v);
  return out;
}

const char* LodName(AnimalLod l) { return l == AnimalLod::Near ? "near" : l == AnimalLod::Mid ? "mid" : "far"; }

TEST(AnimalBody, EverySpeciesIsClosedOutwardWeightedAndStanding) {
  for (Species s : kAllSpecies) {
    for (AnimalLod lod : kAllAnimalLods) {
      SCOPED_TRACE(std::string(SpeciesName(s)) + " " + LodName(lod));
      const SkinnedMesh m = BuildAnimalBody(s, lod);
      ASSERT_FALSE(m.bind.Empty());
      EXPECT_TRUE(IndicesAndNormalsValid(m.bind));
      EXPECT_TRUE(IsClosed(m.bind));
      EXPECT_GE(OutwardFraction(m.bind), 0.95f);
      for (float v : PieceVolumes(m.bind)) EXPECT_GT(v, 0.0f);
      ASSERT_EQ(m.influences.size(), m.bind.vertices.size());
      for (const BoneInfluence& inf : m.influences) {
        float sum = 0.0f;
        for (int k = 0; k < kMaxBoneInfluences; ++k) {
          sum += inf.weight[static_cast<std::size_t>(k)];
          if (inf.weight[static_cast<std::size_t>(k)] > 0.0f) {
            EXPECT_LT(inf.bone[static_cast<std::size_t>(k)], kBoneCount);
          }
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
      }
      EXPECT_NEAR(m.bind.Bounds().min.y, 0.0f, 0.02f);
    }
  }
}

TEST(AnimalBody, LevelsOfDetailKeepToTheirBudgets) {
  for (Species s : kAllSpecies) {
    SCOPED_TRACE(std::string(SpeciesName(s)));
    const std::size_t near = BuildAnimalBody(s, AnimalLod::Near).bind.TriangleCount();
    const std::size_t mid = BuildAnimalBody(s, AnimalLod::Mid).bind.TriangleCount();
    const std::size_t far = BuildAnimalBody(s, AnimalLod::Far).bind.TriangleCount();
    EXPECT_LE(far, 650u);
    EXPECT_LT(far, mid);
    EXPECT_LT(mid, near);
    EXPECT_GE(near, 1500u);  // enough for the kill camera's close-up
    EXPECT_LE(near, 4500u);
  }
}

TEST(AnimalBody, SpeciesDifferInOutline) {
  // Height and breadth over length, and height itself: no two of the level's species share all.
  std::vector<std::pair<std::string, glm::vec3>> sizes;
  for (Species s : {Species::Deer, Species::Boar, Species::Wolf, Species::Bear, Species::Fox, Species::Moose}) {
    const Aabb b = BuildAnimalBody(s, AnimalLod::Far).bind.Bounds();
    sizes.push_back({std::string(SpeciesName(s)), b.max - b.min});
  }
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    for (std::size_t j = i + 1; j < sizes.size(); ++j) {
      const glm::vec3 a = sizes[i].second, b = sizes[j].second;
      const float ratio = std::fabs(a.y / a.z - b.y / b.z), breadth = std::fabs(a.x / a.z - b.x / b.z);
      const float height = std::fabs(a.y - b.y) / std::max(a.y, b.y);
      EXPECT_TRUE(ratio > 0.08f || breadth > 0.08f || height > 0.15f) << sizes[i].first << " and " << sizes[j].first;
    }
  }
}

}  // namespace
}  // namespace bw::render::models
