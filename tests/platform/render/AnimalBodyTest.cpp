// Animal meshes: every species at every level of detail is a set of closed surfaces facing
// outwards, weighted to real bones with weights summing to one, standing on y = 0, within its
// triangle budget, and set apart from the others by its outline.
#include <gtest/gtest.h>

#include <array>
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

// The side-on outline: the top of the animal in eight slices from tail to nose, as a share of
// its height.
std::array<float, 8> Profile(const MeshData& m) {
  const Aabb b = m.Bounds();
  std::array<float, 8> top{};
  for (const MeshVertex& v : m.vertices) {
    const int k = std::min(7, static_cast<int>((v.position.z - b.min.z) / (b.max.z - b.min.z) * 8.0f));
    top[static_cast<std::size_t>(k)] = std::max(top[static_cast<std::size_t>(k)], v.position.y / b.max.y);
  }
  return top;
}

TEST(AnimalBody, SpeciesDifferInOutline) {
  // Seen side-on at a distance (the far mesh), every pair of the levels' species differs in the
  // shape of its outline or clearly in size.
  const Species onLevels[] = {Species::Deer, Species::Boar, Species::Wolf, Species::Bear, Species::Fox, Species::Moose};
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = i + 1; j < 6; ++j) {
      const MeshData a = BuildAnimalBody(onLevels[i], AnimalLod::Far).bind, b = BuildAnimalBody(onLevels[j], AnimalLod::Far).bind;
      const std::array<float, 8> pa = Profile(a), pb = Profile(b);
      float shape = 0.0f;
      for (std::size_t k = 0; k < 8; ++k) shape += std::fabs(pa[k] - pb[k]);
      const float size = std::max(a.Bounds().max.y, b.Bounds().max.y) / std::min(a.Bounds().max.y, b.Bounds().max.y);
      EXPECT_TRUE(shape > 0.6f || size > 1.4f)
          << SpeciesName(onLevels[i]) << " and " << SpeciesName(onLevels[j]) << ": shape " << shape << ", size " << size;
    }
  }
}

}  // namespace
}  // namespace bw::render::models
