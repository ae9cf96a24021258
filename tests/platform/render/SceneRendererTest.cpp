// The scene renderer's meshes made ahead of the first draw: what PlanAhead lists for some
// objects is exactly what drawing them then needs (the draw adds no mesh of its own), objects
// switched off under them are left out unless named, and an object outside the plan still gets
// its mesh when first drawn. Needs a display (Xvfb is enough); skipped without one.
// Depends on: SceneRenderer, Renderer, engine Rendering, the engine fixture.
#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include "platform/engine/Rendering.h"
#include "platform/render/TestAssets.h"
#include "platform/render/TestWindow.h"
#include "support/EngineFixture.h"

namespace bw::render {
namespace {

// Copies of a scattered kind placed by hand, one of each variant.
class HandPlaced : public InstancedModels {
 public:
  void Place() {
    for (int v = 0; v < 3; ++v)
      instances_.push_back({glm::vec3(4.0f * static_cast<float>(v), 0.0f, -10.0f), 0.3f, 1.0f, v, 1.0f});
  }
};

class SceneRendererTest : public test::EngineFixture {};

TEST_F(SceneRendererTest, MeshesMadeAheadAreTheOnesTheFirstDrawUses) {
  std::string whyNot;
  const auto window = testing::OpenTestWindow(160, 120, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  SceneRenderer scene(renderer);

  Scene& s = engine_->NewScene("ahead");
  SceneObject& stand = s.CreateObject("Stand");
  auto& rifle = stand.AddComponent<ModelRenderer>();
  rifle.model = "rifle.2";
  SceneObject& off = stand.CreateChild("Off");
  off.AddComponent<ModelRenderer>().model = "bullet";
  off.SetActive(false);
  SceneObject& wood = s.CreateObject("Wood");
  auto& trees = wood.AddComponent<HandPlaced>();
  trees.model = "tree.conifer";
  trees.seed = 5;
  trees.Place();
  SceneObject& held = s.CreateObject("Held");
  auto& rock = held.AddComponent<ModelRenderer>();
  rock.model = "rock";
  rock.seed = 9;
  held.SetActive(false);

  // Held is named although it is off (as the level a setup will switch on is); Off is not.
  scene.PlanAhead({&stand, &wood, &held});
  // The rifle, three variants near and far, the rock: each once.
  EXPECT_EQ(scene.plannedLeft(), 8u);
  while (scene.PrepareNext()) {}
  EXPECT_EQ(scene.plannedLeft(), 0u);
  const std::size_t made = renderer.meshCount();
  EXPECT_EQ(made, 8u);

  held.SetActive(true);
  RenderFrame frame;
  scene.Build(*engine_, 160, 120, frame);
  EXPECT_EQ(renderer.meshCount(), made) << "the first draw made a mesh the plan had not";
  EXPECT_FALSE(frame.batches.empty());

  off.SetActive(true);
  scene.Build(*engine_, 160, 120, frame);
  EXPECT_EQ(renderer.meshCount(), made + 1) << "an object left out of the plan gets its mesh when drawn";

  // A new plan replaces the old one; preparing what is already made makes nothing twice.
  scene.PlanAhead({&stand});
  EXPECT_EQ(scene.plannedLeft(), 2u);
  while (scene.PrepareNext()) {}
  EXPECT_EQ(renderer.meshCount(), made + 1);
}

// A scene just switched to is made ready one item a call (a ground, then each scattered set),
// and its first draw then makes nothing more.
TEST_F(SceneRendererTest, ALiveSceneIsPreparedAnItemACallAndThenOnlyDrawn) {
  std::string whyNot;
  const auto window = testing::OpenTestWindow(160, 120, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  SceneRenderer scene(renderer);

  Scene& s = engine_->NewScene("live");
  auto& ground = s.CreateObject("Ground").AddComponent<ModelRenderer>();
  ground.model = "terrain";
  ground.seed = 4;
  for (const char* kind : {"tree.conifer", "rock"}) {
    auto& set = s.CreateObject(kind).AddComponent<HandPlaced>();
    set.model = kind;
    set.seed = 2;
    set.Place();
  }

  std::vector<std::pair<std::size_t, std::size_t>> after;  // meshes and instance sets after each item
  while (scene.PrepareLive(*engine_)) {
    after.emplace_back(renderer.meshCount(), renderer.instanceSetCount());
    ASSERT_LT(after.size(), 10u) << "preparing never ends";
  }
  ASSERT_EQ(after.size(), 3u) << "the ground, then each scattered set";
  EXPECT_GT(after[0].first, 0u);
  EXPECT_EQ(after[0].second, 0u) << "the ground comes alone";
  EXPECT_GT(after[1].second, 0u);
  EXPECT_GT(after[2].second, after[1].second);

  RenderFrame frame;
  scene.Build(*engine_, 160, 120, frame);
  EXPECT_EQ(renderer.meshCount(), after.back().first) << "the first draw made a mesh";
  EXPECT_EQ(renderer.instanceSetCount(), after.back().second) << "the first draw made instance buffers";
  EXPECT_FALSE(frame.batches.empty());
  EXPECT_FALSE(scene.PrepareLive(*engine_));
}

// Kinds drawn alike share their sets: two woods of different kinds over one ground are one near
// and one far set between them (one call a cell), grass and rocks keep their own, and a wood
// placed anew makes new sets rather than drawing the old copies.
TEST_F(SceneRendererTest, KindsDrawnAlikeShareTheirSets) {
  std::string whyNot;
  const auto window = testing::OpenTestWindow(160, 120, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  SceneRenderer scene(renderer);

  Scene& s = engine_->NewScene("woods");
  std::vector<HandPlaced*> sets;
  for (const char* kind : {"tree.conifer", "tree.boreal", "grass", "rock"}) {
    auto& set = s.CreateObject(kind).AddComponent<HandPlaced>();
    set.model = kind;
    set.seed = 3;
    set.Place();
    sets.push_back(&set);
  }
  RenderFrame frame;
  scene.Build(*engine_, 160, 120, frame);
  ASSERT_EQ(frame.batches.size(), 4u) << "near and far trees, grass, rocks";
  EXPECT_EQ(renderer.instanceSetCount(), 4u);
  EXPECT_TRUE(frame.batches[0].perCopy && frame.batches[1].perCopy) << "the trees hand over per tree";
  EXPECT_FALSE(frame.batches[2].perCopy || frame.batches[3].perCopy);

  sets[1]->Place();  // more of the second kind: its scene data changed
  scene.Build(*engine_, 160, 120, frame);
  EXPECT_EQ(frame.batches.size(), 4u);
  EXPECT_EQ(renderer.instanceSetCount(), 6u) << "the wood's two sets made again, grass and rocks kept";
}

}  // namespace
}  // namespace bw::render
