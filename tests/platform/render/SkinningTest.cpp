// Skinning: influences are normalised and trimmed to four bones, and posing blends the bones'
// matrices by weight.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Skinning.h"

namespace bw::render {
namespace {

TEST(Skinning, InfluencesKeepTheHeaviestFourAndSumToOne) {
  const std::vector<std::pair<int, float>> many{{1, 0.1f}, {2, 0.5f}, {3, 0.05f}, {4, 0.2f}, {5, 0.3f}, {2, 0.5f}};
  const BoneInfluence inf = MakeInfluence(many);
  float sum = 0.0f;
  for (float w : inf.weight) sum += w;
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  // Bone 2 was named twice and counts once with both weights; bone 3 is the lightest and goes.
  EXPECT_EQ(inf.bone[0], 2);
  EXPECT_NEAR(inf.weight[0], 1.0f / 1.6f, 1e-5f);
  for (std::uint8_t b : inf.bone) EXPECT_NE(b, 3);
  const std::vector<std::pair<int, float>> none{{1, 0.0f}, {2, -1.0f}};
  EXPECT_THROW(MakeInfluence(none), std::invalid_argument);
  const std::vector<std::pair<int, float>> badBone{{300, 1.0f}};
  EXPECT_THROW(MakeInfluence(badBone), std::invalid_argument);
}

TEST(Skinning, VerticesFollowTheirBonesByWeight) {
  SkinnedMesh m;
  for (int i = 0; i < 3; ++i) {
    MeshVertex v;
    v.position = {static_cast<float>(i), 0.0f, 0.0f};
    v.normal = {0, 1, 0};
    m.bind.vertices.push_back(v);
  }
  m.bind.indices = {0, 1, 2};
  const std::vector<std::pair<int, float>> a{{0, 1.0f}}, b{{1, 1.0f}}, half{{0, 0.5f}, {1, 0.5f}};
  m.influences = {MakeInfluence(a), MakeInfluence(b), MakeInfluence(half)};
  const std::vector<glm::mat4> skin{glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {0, 2, 0})};
  MeshData out;
  SkinMesh(m, skin, out);
  EXPECT_EQ(out.indices, m.bind.indices);
  EXPECT_FLOAT_EQ(out.vertices[0].position.y, 0.0f);
  EXPECT_FLOAT_EQ(out.vertices[1].position.y, 2.0f);
  EXPECT_FLOAT_EQ(out.vertices[2].position.y, 1.0f);
  // A quarter turn about Z on bone 1 turns its normal; normals stay unit length.
  const std::vector<glm::mat4> turn{glm::mat4(1.0f), glm::rotate(glm::mat4(1.0f), 1.5707963f, {0, 0, 1})};
  SkinMesh(m, turn, out);
  EXPECT_NEAR(out.vertices[1].normal.x, -1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(out.vertices[2].normal), 1.0f, 1e-5f);
  // A pose with too few bones is refused rather than read past its end.
  const std::vector<glm::mat4> short1{glm::mat4(1.0f)};
  EXPECT_THROW(SkinMesh(m, short1, out), std::out_of_range);
}

}  // namespace
}  // namespace bw::render
