// Distance bands of instanced batches: which chunks a batch draws and which copies show, and
// that a forest's near and far shapes hand over per tree, so walking through a seeded wood
// every tree is drawn by exactly one of its two sets, whatever cells each set is chunked by; and
// that particles left out of view are only those no part of which is in view.
// Depends on: DrawRange, Frustum, CameraMath, InstanceChunks, ModelTable (the real tree meshes' bounds).
#include "platform/render/DrawRange.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/InstanceChunks.h"

namespace bw::render {
namespace {

Aabb Box(glm::vec3 min, glm::vec3 max) { return Aabb{min, max}; }

TEST(DrawRange, ChunksAndCopiesByDistance) {
  const glm::vec3 eye(0.0f);
  // A chunk 10 to 20 m ahead along x, 2 m wide: nearest 10 m, farthest about 20.2 m.
  const Aabb chunk = Box({10, -1, -1}, {20, 1, 1});
  struct Case {
    const char* what;
    InstanceBatchDraw batch;
    bool chunkDrawn;
  };
  const Case cases[] = {
      {"no limits", {1, 0.0f, 0.0f, false}, true},
      {"cut off before its nearest point", {1, 9.0f, 0.0f, false}, false},
      {"cut off inside it", {1, 15.0f, 0.0f, false}, true},
      {"starts inside it, by its nearest point", {1, 0.0f, 15.0f, false}, false},
      {"per copy: starts inside it", {1, 0.0f, 15.0f, true}, true},
      {"per copy: starts past its farthest point", {1, 0.0f, 21.0f, true}, false},
      {"per copy: ends before it", {1, 9.0f, 0.0f, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ChunkInRange(c.batch, chunk, eye, 1000.0f), c.chunkDrawn) << c.what;
  EXPECT_FALSE(ChunkInRange({1, 0.0f, 0.0f, false}, chunk, eye, 5.0f)) << "past the far plane";
  EXPECT_TRUE(ChunkInRange({1, 0.0f, 0.0f, false}, Box({-1, -1, -1}, {1, 1, 1}), eye, 5.0f))
      << "the camera inside the chunk";

  // Copies: a per-chunk batch shows every copy of a chunk it draws; a per-copy one [min, max).
  const InstanceBatchDraw nearBand{1, 35.0f, 0.0f, true}, farBand{2, 0.0f, 35.0f, true};
  for (float d : {0.0f, 34.99f, 35.0f, 35.01f, 500.0f}) {
    const glm::vec3 root(d, 0.0f, 0.0f);
    EXPECT_TRUE(CopyInRange({1, 35.0f, 0.0f, false}, root, eye)) << d;
    EXPECT_EQ(CopyInRange(nearBand, root, eye), d < 35.0f) << d;
    EXPECT_NE(CopyInRange(nearBand, root, eye), CopyInRange(farBand, root, eye)) << d;
  }
}

TEST(DrawRange, KindsWithFarShapesSwitchPerCopyAtOneDistance) {
  for (const ScatterRecipe& r : ScatterRecipes()) {
    const std::vector<ScatterBand> bands = ScatterBands(r);
    ASSERT_FALSE(bands.empty()) << r.name;
    EXPECT_FALSE(bands[0].far) << r.name;
    if (r.far[0] == kNoModel) {
      ASSERT_EQ(bands.size(), 1u) << r.name;
      EXPECT_EQ(bands[0].draw.maxDistance, r.nearUntil) << r.name;
      continue;
    }
    ASSERT_EQ(bands.size(), 2u) << r.name;
    EXPECT_TRUE(bands[1].far) << r.name;
    EXPECT_TRUE(bands[0].draw.perCopy && bands[1].draw.perCopy) << r.name;
    EXPECT_EQ(bands[0].draw.maxDistance, bands[1].draw.minDistance) << r.name;
    EXPECT_EQ(bands[1].draw.maxDistance, 0.0f) << r.name << ": far trees go on to the far plane";
  }
}

// A wood like the big levels' (a ring of forest round a clearing, and small copses in it), the
// real tree meshes' bounds, each band chunked by its own cells. The camera walks from the
// clearing's middle through the copses into the forest, at eye height and from a hill top.
TEST(DrawRange, WalkingThroughAWoodEveryTreeIsDrawnByExactlyOneSet) {
  const ScatterRecipe* recipe = FindScatterRecipe("tree.boreal");
  ASSERT_NE(recipe, nullptr);
  const std::vector<ScatterBand> bands = ScatterBands(*recipe);
  ASSERT_EQ(bands.size(), 2u);

  std::mt19937 rng(1741);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Each tree's number rides in its tint, so its copies in the two bands can be told apart.
  std::array<std::vector<Instance>, 3> trees;
  int planted = 0;
  auto plant = [&](glm::vec2 at) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {at.x, 0.4f * std::sin(at.x * 0.05f) - 0.1f, at.y});
    m = glm::rotate(m, unit(rng) * 6.283f, glm::vec3(0, 1, 0));
    m = glm::scale(m, glm::vec3(0.45f + 1.2f * unit(rng)));
    trees[static_cast<std::size_t>(rng() % 3)].push_back(
        {m, glm::vec4(static_cast<float>(planted++), 1, 1, 1)});
  };
  for (int i = 0; i < 390; ++i) {
    const float angle = unit(rng) * 6.283f, radius = 100.0f + 90.0f * unit(rng);
    plant(glm::vec2(std::cos(angle), std::sin(angle)) * radius);
  }
  for (const glm::vec2 copse :
       {glm::vec2(30, -55), glm::vec2(15, -64), glm::vec2(62, -15), glm::vec2(-40, 20)})
    for (int i = 0; i < 7; ++i) plant(copse + glm::vec2(unit(rng) - 0.5f, unit(rng) - 0.5f) * 11.0f);

  // Each band's cells, as the renderer makes them: a tree belongs to the one cell of its band
  // that holds its root.
  struct BandCells {
    InstanceBatchDraw draw;
    std::vector<GroupChunk> cells;
  };
  std::vector<BandCells> sets;
  for (const ScatterBand& band : bands) {
    std::vector<ChunkGroup> groups;
    for (std::size_t v = 0; v < 3; ++v) {
      const ModelId model = band.far ? recipe->far[v] : recipe->near[v];
      groups.push_back({Model(model).build(static_cast<std::uint32_t>(7 * 570 + v + 1)).Bounds(), trees[v]});
    }
    sets.push_back({band.draw, SplitGroupsIntoChunks(groups, band.cellSize)});
  }

  std::vector<glm::vec3> walk;
  for (float t = 0.0f; t <= 1.0f; t += 0.002f)
    walk.push_back(glm::mix(glm::vec3(0, 1.7f, 0), glm::vec3(60, 1.7f, -170), t));
  for (float t = 0.0f; t <= 1.0f; t += 0.01f)
    walk.push_back(glm::mix(glm::vec3(-150, 12, 40), glm::vec3(20, 12, -80), t));

  int checked = 0;
  for (const glm::vec3& eye : walk) {
    std::vector<int> drawnBy(static_cast<std::size_t>(planted), 0);
    for (const BandCells& set : sets)
      for (const GroupChunk& cell : set.cells) {
        if (!ChunkInRange(set.draw, cell.bounds, eye, 400.0f)) continue;
        for (const GroupChunk::Part& part : cell.parts)
          for (const Instance& copy : part.instances)
            if (CopyInRange(set.draw, glm::vec3(copy.model[3]), eye))
              ++drawnBy[static_cast<std::size_t>(copy.tint.r)];
      }
    for (const auto& variant : trees)
      for (const Instance& tree : variant) {
        const float d = glm::distance(glm::vec3(tree.model[3]), eye);
        if (d > 390.0f) continue;  // well inside the far plane
        ++checked;
        ASSERT_EQ(drawnBy[static_cast<std::size_t>(tree.tint.r)], 1)
            << "tree at (" << tree.model[3].x << ", " << tree.model[3].z << "), " << d
            << " m from the camera at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
      }
  }
  EXPECT_GT(checked, 1000) << "the walk saw the wood";
}

// Seeded particles all round a camera, turned, scaled and squashed as snow, rain and blood are:
// every copy with any corner of its box in view is kept, in order and unchanged, and most of
// those wholly outside (behind the camera, above or below the view) are left out.
TEST(DrawRange, ParticlesOutOfViewAreLeftOutAndNoneInViewIs) {
  struct Case {
    const char* what;
    glm::vec3 eye;
    float yaw, pitch;
    glm::vec3 boxMin, boxMax;  // the mesh's local bounds
  };
  const Case cases[] = {
      {"level, unit flake", {0, 1.7f, 0}, 0.0f, 0.0f, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"looking up, a streak off its centre",
       {3, 2, -4},
       1.2f,
       0.6f,
       {-0.1f, 0.0f, -0.1f},
       {0.1f, 3.0f, 0.1f}},
      {"looking down at the ground", {0, 12, 0}, -2.0f, -1.2f, {-1.0f, -0.2f, -1.0f}, {1.0f, 0.2f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraDesc cam;
    cam.position = c.eye;
    cam.rotation = glm::angleAxis(c.yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(c.pitch, glm::vec3(1, 0, 0));
    cam.viewport = {0, 0, 1280, 720};
    cam.farPlane = 300.0f;
    const Frustum view = Frustum::FromMatrix(ProjectionMatrix(cam) * ViewMatrix(cam));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Instance> copies(4000);
    for (Instance& p : copies) {
      const glm::vec3 at = c.eye + glm::vec3(unit(rng), unit(rng), unit(rng)) * 25.0f;
      const glm::vec3 axis =
          glm::normalize(glm::vec3(unit(rng), unit(rng), unit(rng)) + glm::vec3(0.0f, 0.01f, 0.0f));
      p.model =
          glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), 3.0f * unit(rng), axis),
                     glm::vec3(1.0f + unit(rng) * 0.9f, 1.0f + unit(rng) * 0.9f, 0.3f + 0.25f * unit(rng)));
      p.tint = glm::vec4(unit(rng), 1.0f, 1.0f, 1.0f);
    }
    std::vector<Instance> kept;
    CopiesInView(Box(c.boxMin, c.boxMax), copies, view, kept);
    std::size_t next = 0, seen = 0, outside = 0, outsideKept = 0;
    for (const Instance& p : copies) {
      const bool isKept = next < kept.size() && kept[next] == p;
      if (isKept) ++next;
      bool anyCornerIn = false;
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 local(k & 1 ? c.boxMax.x : c.boxMin.x, k & 2 ? c.boxMax.y : c.boxMin.y,
                              k & 4 ? c.boxMax.z : c.boxMin.z);
        anyCornerIn = anyCornerIn || view.Contains(glm::vec3(p.model * glm::vec4(local, 1.0f)));
      }
      if (anyCornerIn) {
        ++seen;
        EXPECT_TRUE(isKept) << "a copy with a corner in view was left out";
      } else if (!view.Intersects(TransformAabb(Box(c.boxMin, c.boxMax), p.model))) {
        ++outside;
        outsideKept += isKept;
      }
    }
    EXPECT_EQ(next, kept.size()) << "the kept copies are the given ones, in their order";
    ASSERT_GT(seen, 200u);
    ASSERT_GT(outside, 1000u);
    EXPECT_LT(outsideKept * 10, outside) << "copies wholly out of view are mostly left out";
  }
  std::vector<Instance> kept{Instance{}};
  CopiesInView(Box({-1, -1, -1}, {1, 1, 1}), {}, Frustum::FromMatrix(glm::mat4(1.0f)), kept);
  EXPECT_TRUE(kept.empty());
}

}  // namespace
}  // namespace bw::render
