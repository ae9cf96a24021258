// Baking copies of a mesh into one vertex list: every baked vertex must land where the world
// shader would put the instanced copy's vertex, with the copy's tint, and the indices must
// address each copy's own vertices.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/BakedInstances.h"

namespace bw::render {
namespace {

// Two triangles over a unit square, each vertex with its own colour.
MeshData Square() {
  MeshData m;
  m.vertices = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
                {{1, 0, 1}, {0, 1, 0}, {0, 0, 1}},
                {{0, 0, 1}, {0.6f, 0.8f, 0}, {1, 1, 1}}};
  m.indices = {0, 2, 1, 0, 3, 2};
  return m;
}

std::vector<Instance> Placements() {
  std::vector<Instance> out;
  out.push_back({glm::mat4(1.0f), glm::vec4(1.0f)});
  glm::mat4 m = glm::translate(glm::mat4(1.0f), {10.0f, -2.0f, 5.0f});
  m = glm::rotate(m, 0.7f, glm::vec3(0, 1, 0));
  m = glm::scale(m, glm::vec3(2.0f, 3.0f, 0.5f));
  out.push_back({m, glm::vec4(0.5f, 0.6f, 0.7f, 1.0f)});
  // Grass carries its fade distance in the tint's alpha; it must come through untouched.
  glm::mat4 g = glm::translate(glm::mat4(1.0f), {-40.0f, 1.0f, 300.0f});
  g = glm::rotate(g, -2.1f, glm::vec3(0.3f, 1.0f, 0.1f));
  out.push_back({g, glm::vec4(0.9f, 0.9f, 0.9f, 34.0f)});
  return out;
}

void ExpectNear(const glm::vec3& got, const glm::vec3& want, const char* what, std::size_t k, std::size_t j) {
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(got[c], want[c], 1e-4f) << what << " of copy " << k << ", vertex " << j;
}

TEST(BakedInstances, EachCopyIsTheMeshMovedByItsMatrix) {
  const MeshData mesh = Square();
  const std::vector<Instance> copies = Placements();
  BakedMesh baked;
  BakeInstances(mesh, copies, baked);
  const std::size_t n = mesh.vertices.size();
  ASSERT_EQ(baked.vertices.size(), n * copies.size());
  ASSERT_EQ(baked.indices.size(), mesh.indices.size() * copies.size());
  for (std::size_t k = 0; k < copies.size(); ++k) {
    const glm::mat4& model = copies[k].model;
    for (std::size_t j = 0; j < n; ++j) {
      const BakedVertex& v = baked.vertices[k * n + j];
      const MeshVertex& src = mesh.vertices[j];
      // What the shader makes of it: identity columns and `origin` as the last one.
      ExpectNear(v.offset + v.origin, glm::vec3(model * glm::vec4(src.position, 1.0f)), "position", k, j);
      ExpectNear(v.origin, glm::vec3(model[3]), "origin", k, j);
      ExpectNear(glm::normalize(v.normal), glm::normalize(glm::mat3(model) * src.normal), "normal", k, j);
      EXPECT_EQ(v.colour, src.colour);
      EXPECT_EQ(v.tint, copies[k].tint);
    }
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
      EXPECT_EQ(baked.indices[k * mesh.indices.size() + i], mesh.indices[i] + k * n) << "copy " << k;
  }
}

TEST(BakedInstances, ABakeReplacesThePreviousOne) {
  const MeshData mesh = Square();
  const std::vector<Instance> copies = Placements();
  BakedMesh baked;
  BakeInstances(mesh, copies, baked);
  BakeInstances(mesh, std::span<const Instance>(copies).first(1), baked);
  EXPECT_EQ(baked.vertices.size(), mesh.vertices.size());
  EXPECT_EQ(baked.indices, mesh.indices);
  BakeInstances(mesh, {}, baked);
  EXPECT_TRUE(baked.vertices.empty());
  EXPECT_TRUE(baked.indices.empty());
}

// A cell holding two meshes' copies: the second mesh's indices point past the first's vertices.
TEST(BakedInstances, AppendedCopiesFollowWhatWasThere) {
  const MeshData square = Square();
  MeshData triangle;
  triangle.vertices = {{{0, 0, 0}, {0, 0, 1}, {1, 1, 0}},
                       {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}},
                       {{0, 1, 0}, {0, 0, 1}, {1, 1, 0}}};
  triangle.indices = {0, 1, 2};
  const std::vector<Instance> copies = Placements();
  BakedMesh both, alone;
  BakeInstances(square, copies, both);
  AppendInstances(triangle, std::span<const Instance>(copies).subspan(1), both);
  BakeInstances(triangle, std::span<const Instance>(copies).subspan(1), alone);
  const std::size_t before = square.vertices.size() * copies.size();
  ASSERT_EQ(both.vertices.size(), before + alone.vertices.size());
  ASSERT_EQ(both.indices.size(), square.indices.size() * copies.size() + alone.indices.size());
  for (std::size_t i = 0; i < alone.indices.size(); ++i)
    EXPECT_EQ(both.indices[square.indices.size() * copies.size() + i], alone.indices[i] + before) << i;
  for (std::size_t i = 0; i < alone.vertices.size(); ++i)
    EXPECT_EQ(both.vertices[before + i].offset, alone.vertices[i].offset) << i;
}

// Moving copies (particles) re-bake only their vertices; the result must be a full bake's.
TEST(BakedInstances, VerticesAloneMatchAFullBakeAndKeepTheIndices) {
  const MeshData mesh = Square();
  std::vector<Instance> copies = Placements();
  BakedMesh full, moved;
  BakeInstances(mesh, copies, moved);
  const std::vector<std::uint32_t> indices = moved.indices;
  for (Instance& c : copies) c.model = glm::translate(c.model, {0.0f, 4.0f, 0.0f});
  BakeInstances(mesh, copies, full);
  BakeInstanceVertices(mesh, copies, moved);
  EXPECT_EQ(moved.indices, indices);
  ASSERT_EQ(moved.vertices.size(), full.vertices.size());
  for (std::size_t i = 0; i < full.vertices.size(); ++i) {
    EXPECT_EQ(moved.vertices[i].offset, full.vertices[i].offset) << i;
    EXPECT_EQ(moved.vertices[i].origin, full.vertices[i].origin) << i;
  }
}

// Indices are 32 bits: a bake whose last vertex would need more is refused before anything
// is allocated, not wrapped round to point into the first copies.
TEST(BakedInstances, CopiesPastThirtyTwoBitIndicesAreRefused) {
  MeshData mesh;
  mesh.vertices.resize(65537);
  mesh.indices = {0, 1, 65536};
  const std::vector<Instance> copies(65536);
  BakedMesh baked;
  EXPECT_THROW(BakeInstances(mesh, copies, baked), std::length_error);
  EXPECT_TRUE(baked.vertices.empty());
}

}  // namespace
}  // namespace bw::render
