// Frustum culling maths and instance chunking, without a GPU.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/Frustum.h"
#include "platform/render/InstanceChunks.h"

namespace bw::render {
namespace {

// Camera at the origin looking down -Z, 90 degree square frustum, near 1, far 100.
Frustum StandardFrustum() {
  CameraDesc cam;
  cam.fovYDegrees = 90.0f;
  cam.nearPlane = 1.0f;
  cam.farPlane = 100.0f;
  cam.viewport = {0, 0, 100, 100};
  // The view matrix is applied first, then the projection, so the planes come out in world space
  // and the boxes below can be given in world coordinates.
  return Frustum::FromMatrix(ProjectionMatrix(cam) * ViewMatrix(cam));
}

// `half` is half the edge length, so the default gives a box one unit wide.
Aabb BoxAt(glm::vec3 c, float half = 0.5f) { return Aabb{c - glm::vec3(half), c + glm::vec3(half)}; }

TEST(FrustumTest, KeepsAndDropsBoxes) {
  const Frustum f = StandardFrustum();
  // With 45 degrees to each side, the view at depth 10 reaches from x = -10 to 10: a box spanning
  // x 9 to 11 crosses the edge and stays, while one spanning -20.5 to -19.5 is dropped.
  struct Case {
    const char* name;
    Aabb box;
    bool visible;
  } cases[] = {
      {"straight ahead", BoxAt({0, 0, -10}), true},
      {"behind", BoxAt({0, 0, 10}), false},
      {"past far plane", BoxAt({0, 0, -150}), false},
      {"straddling far plane", BoxAt({0, 0, -100}, 2.0f), true},
      {"left, outside 45 degrees", BoxAt({-20, 0, -10}), false},
      {"right edge straddling", BoxAt({10, 0, -10}, 1.0f), true},
      {"above", BoxAt({0, 30, -10}), false},
      {"inside near plane only", BoxAt({0, 0, -0.2f}, 0.1f), false},
      {"huge box holding the camera", BoxAt({0, 0, 0}, 500.0f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.Intersects(c.box), c.visible);
  }
  EXPECT_TRUE(f.Contains({0, 0, -50}));
  EXPECT_FALSE(f.Contains({0, 0, 50}));
  // The left plane leans at 45 degrees, so a centre 2 units past the edge in x is only 2 /
  // sqrt(2), about 1.41, from the plane: radius 2.5 reaches inside, radius 1 does not.
  EXPECT_TRUE(f.Intersects(glm::vec3(-12, 0, -10), 2.5f));
  EXPECT_FALSE(f.Intersects(glm::vec3(-12, 0, -10), 1.0f));
}

TEST(FrustumTest, FollowsCameraRotation) {
  CameraDesc cam;
  cam.fovYDegrees = 60.0f;
  cam.viewport = {0, 0, 1280, 720};
  cam.position = {5, 2, 5};
  cam.rotation = LookRotation(cam.position, {50, 2, 5});  // looking down +X
  const Frustum f = Frustum::FromMatrix(ProjectionMatrix(cam) * ViewMatrix(cam));
  EXPECT_TRUE(f.Intersects(BoxAt({30, 2, 5})));
  EXPECT_FALSE(f.Intersects(BoxAt({-30, 2, 5})));
  EXPECT_FALSE(f.Intersects(BoxAt({5, 2, 40})));
}

TEST(FrustumTest, TransformedBoxHoldsRotatedCorners) {
  const Aabb unit{{-1, -1, -1}, {1, 1, 1}};
  // The rotation applies before the translation, so the box turns about its own centre; the other
  // order would swing it around the origin.
  const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), {10, 0, 0}), glm::radians(45.0f),
                                  glm::vec3(0, 1, 0));
  const Aabb box = TransformAabb(unit, m);
  // The turn brings a corner at distance sqrt(2) from the Y axis onto the X axis, hence 10 +
  // 1.414; heights don't change.
  EXPECT_NEAR(box.max.x, 10.0f + std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(box.min.z, -std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(box.max.y, 1.0f, 1e-5f);
}

TEST(InstanceChunksTest, GroupsByCellWithBoundsCoveringEveryInstance) {
  std::vector<Instance> in;
  for (int i = 0; i < 100; ++i) {
    Instance inst;
    // x runs from -150 to 147 and z from 0 to 120, so the 50 m cells span columns -3 to 2 and rows
    // 0 to 2.
    inst.model = glm::translate(glm::mat4(1.0f), {i * 3.0f - 150.0f, 0.0f, (i % 7) * 20.0f});
    in.push_back(inst);
  }
  const Aabb mesh{{-1, 0, -1}, {1, 4, 1}};
  const auto chunks = SplitIntoChunks(in, mesh, 50.0f);
  std::size_t total = 0;
  for (const InstanceChunk& c : chunks) {
    total += c.instances.size();
    for (const Instance& inst : c.instances) {
      const Aabb b = TransformAabb(mesh, inst.model);
      EXPECT_TRUE(glm::all(glm::lessThanEqual(c.bounds.min, b.min)));
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(c.bounds.max, b.max)));
    }
    // A chunk's translations all fall in its one 50 m cell (negative coordinates included).
    for (const Instance& inst : c.instances) {
      // Floor, not truncation: x = -3 belongs to column -1, where truncation would merge it into
      // column 0.
      EXPECT_EQ(std::floor(inst.model[3].x / 50.0f), static_cast<float>(c.column));
      EXPECT_EQ(std::floor(inst.model[3].z / 50.0f), static_cast<float>(c.row));
    }
  }
  EXPECT_EQ(total, in.size());
  // Splitting along x alone would give just 6 columns, so more than 6 chunks shows that z splits
  // them too.
  EXPECT_GT(chunks.size(), 6u);
  EXPECT_EQ(SplitIntoChunks(in, mesh, 50.0f).front().instances.size(), chunks.front().instances.size());
  EXPECT_THROW(SplitIntoChunks(in, mesh, 0.0f), std::invalid_argument);
  EXPECT_TRUE(SplitIntoChunks({}, mesh, 10.0f).empty());
}

}  // namespace
}  // namespace bw::render
