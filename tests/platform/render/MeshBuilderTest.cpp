// Primitive and merge geometry: closed surfaces, outward winding, unit normals, expected counts.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/GeometryChecks.h"
#include "platform/render/MeshBuilder.h"

namespace bw::render {
namespace {

using testing::IndicesAndNormalsValid;
using testing::IsClosed;
using testing::OutwardFraction;

// Builds shapes with MeshBuilder and checks the finished meshes for triangle count, valid indices
// and normals, closed edges and outward winding. The main test runs a table of callbacks and
// expected counts under two transforms, with a new builder each time. The other tests cover
// bounds, merging, two-sided shapes and rejected arguments.
struct PrimitiveCase {
  const char* name;
  std::function<void(MeshBuilder&, const glm::mat4&)> add;
  std::size_t triangles;
};

// A skewed, scaled, rotated transform shows normal-matrix mistakes that identity would hide.
glm::mat4 Awkward() {
  // glm multiplies on the right, so a vertex is scaled first, then rotated, then moved. The scale
  // factors are positive, so winding is kept.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), {3.0f, -1.0f, 2.0f});
  m = glm::rotate(m, 0.7f, glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
  return glm::scale(m, {2.0f, 0.5f, 1.3f});
}

// Counts follow from the segments: a cylinder of 8 has 8 * 2 side triangles plus 8 per cap, 32 in
// all. A sphere of 8 by 5 has 2 * 8 * (5 - 1) = 64, since rows at the poles need one triangle a
// segment, not two.
const PrimitiveCase kCases[] = {
    {"box", [](MeshBuilder& b, const glm::mat4& m) { b.Box({1, 2, 3}, {0.5f, 0.5f, 0.5f}, m); }, 12},
    {"cylinder", [](MeshBuilder& b, const glm::mat4& m) { b.Cylinder(0.5f, 2.0f, 8, {1, 0, 0}, m); }, 32},
    {"frustum", [](MeshBuilder& b, const glm::mat4& m) { b.Frustum(0.6f, 0.2f, 1.0f, 6, {1, 0, 0}, m); }, 24},
    {"cone", [](MeshBuilder& b, const glm::mat4& m) { b.Cone(1.0f, 2.0f, 7, {0, 1, 0}, m); }, 14},
    {"sphere", [](MeshBuilder& b, const glm::mat4& m) { b.Sphere(1.0f, 8, 5, {0, 0, 1}, m); }, 64},
    {"ellipsoid", [](MeshBuilder& b, const glm::mat4& m) { b.Ellipsoid({2, 0.5f, 1}, 6, 4, {1, 1, 0}, m); }, 36},
};

TEST(MeshBuilderTest, PrimitivesAreClosedOutwardAndCounted) {
  for (const glm::mat4& xf : {glm::mat4(1.0f), Awkward()}) {
    for (const PrimitiveCase& c : kCases) {
      SCOPED_TRACE(c.name);
      MeshBuilder b;
      c.add(b, xf);
      const MeshData m = b.Build();
      EXPECT_EQ(m.TriangleCount(), c.triangles);
      EXPECT_TRUE(IndicesAndNormalsValid(m));
      EXPECT_TRUE(IsClosed(m));
      // Cone tips and sphere poles lean their normals, but every face must point outwards.
      EXPECT_EQ(OutwardFraction(m), 1.0f);
    }
  }
}

TEST(MeshBuilderTest, BoxBoundsMatchSizeAndTransform) {
  MeshBuilder b;
  b.Box({2, 4, 6}, glm::vec3(1.0f), glm::translate(glm::mat4(1.0f), {10, 0, 0}));
  const Aabb box = b.Build().Bounds();
  EXPECT_FLOAT_EQ(box.min.x, 9.0f);
  EXPECT_FLOAT_EQ(box.max.x, 11.0f);
  EXPECT_FLOAT_EQ(box.min.y, -2.0f);
  EXPECT_FLOAT_EQ(box.max.z, 3.0f);
}

TEST(MeshBuilderTest, MergeOffsetsIndicesAndKeepsMirroredPartsOutward) {
  MeshBuilder part;
  part.Sphere(1.0f, 6, 4, glm::vec3(0.3f));
  const MeshData sphere = part.Build();
  MeshBuilder b;
  b.Box({1, 1, 1}, glm::vec3(1.0f));
  b.Merge(sphere, glm::translate(glm::mat4(1.0f), {5, 0, 0}));
  // Scaling x by -1 reverses the winding; unless Merge turns it back, these faces disagree with
  // their normals.
  b.Merge(sphere, glm::scale(glm::mat4(1.0f), {-1, 1, 1}));  // mirrored copy
  const MeshData m = b.Build();
  EXPECT_EQ(m.TriangleCount(), 12 + 2 * sphere.TriangleCount());
  EXPECT_TRUE(IndicesAndNormalsValid(m));
  EXPECT_EQ(OutwardFraction(m), 1.0f);
}

TEST(MeshBuilderTest, QuadAndBladeFaceBothWaysWhenAsked) {
  MeshBuilder b;
  b.Quad({2, 2}, glm::vec3(1.0f), glm::mat4(1.0f), true);
  const MeshData quad = b.Build();
  EXPECT_EQ(quad.TriangleCount(), 4u);
  EXPECT_TRUE(IndicesAndNormalsValid(quad));
  // The back needs its own vertices with reversed normals: sharing the front's would give 0.5.
  EXPECT_EQ(OutwardFraction(quad), 1.0f);
  b.Quad({2, 2}, glm::vec3(1.0f));
  // Two triangles, not six: Build() must have emptied the builder of the first quad.
  EXPECT_EQ(b.Build().TriangleCount(), 2u);
  // A blade is one triangle seen from both sides: each edge has its reverse.
  b.Blade(0.1f, 0.5f, 0.05f, glm::vec3(0.2f), glm::vec3(0.4f));
  const MeshData blade = b.Build();
  EXPECT_EQ(blade.TriangleCount(), 2u);
  EXPECT_TRUE(IndicesAndNormalsValid(blade));
  EXPECT_TRUE(IsClosed(blade));
  EXPECT_EQ(OutwardFraction(blade), 1.0f);
}

TEST(MeshBuilderTest, RejectsTooFewSegmentsAndBadMergeIndices) {
  MeshBuilder b;
  EXPECT_THROW(b.Cylinder(1.0f, 1.0f, 2, glm::vec3(1.0f)), std::invalid_argument);
  EXPECT_THROW(b.Sphere(1.0f, 8, 1, glm::vec3(1.0f)), std::invalid_argument);
  MeshData broken;
  broken.vertices.resize(2);
  // The index count is a whole triangle, so only index 2, one past the two vertices, is wrong.
  broken.indices = {0, 1, 2};
  EXPECT_THROW(b.Merge(broken), std::out_of_range);
}

}  // namespace
}  // namespace bw::render
