// Scatter placement: a level's forest is a pure function of its scene data and terrain, so it is
// pinned by a golden hash of a seeded level's placements (any change to the placement rules
// shows here, and must be deliberate: every saved screenshot and collider moves with it); the
// clearing, the ring, the scale range and the slope rule hold for every copy.
// Depends on: KitTestScene, kit Scatter, physics Terrain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "KitTestScene.h"
#include "platform/kit/Scatter.h"

namespace bw {
namespace {

class ScatterTest : public test::KitSceneTest {
 protected:
  // The ground and forest of level 8 (its prefab's figures).
  kit::Scatter& Level8Forest() {
    SceneObject& level = Object("Level", {0, 0, 0});
    SceneObject& ground = Object("Terrain", {0, 0, 0}, &level);
    terrain = &Add<Terrain>(ground, [](Terrain& t) {
      t.seed = 1296;
      t.resolution = 129;
      t.size = 256;
      t.height = 2.0f;
      t.roughness = 0.25f;
    });
    SceneObject& forest = Object("Forest", {10.81f, 0, 7.06f}, &level);
    return Add<kit::Scatter>(forest, [](kit::Scatter& s) {
      s.model = "tree.mixed";
      s.count = 200;
      s.seed = 508;
      s.innerRadius = 54;
      s.outerRadius = 141;
      s.colliderRadius = 0.45f;
      s.colliderHeight = 6;
    });
  }
  Terrain* terrain = nullptr;
};

// FNV-1a over the placements, rounded to a millimetre and a thousandth so the hash does not
// hang on the last bit of a float (optimised and sanitised builds agree).
std::uint64_t Hash(const std::vector<kit::ScatterInstance>& v) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](long long x) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint64_t>(x >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (const kit::ScatterInstance& s : v) {
    for (float f : {s.position.x, s.position.y, s.position.z, s.yaw, s.scale, s.shade}) mix(std::llround(f * 1000.0f));
    mix(s.variant);
  }
  return h;
}

TEST_F(ScatterTest, ASeededLevelPlacesTheSameForestEveryRun) {
  kit::Scatter& forest = Level8Forest();
  Frames(1);
  const auto& placed = forest.instances();
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed, forest.Place(terrain)) << "placing again gives the same list";
  EXPECT_EQ(placed.size(), 200u);
  EXPECT_EQ(Hash(placed), 4270817075903392779ull) << "the placement rules changed";
}

TEST_F(ScatterTest, EveryCopyKeepsTheRules) {
  kit::Scatter& forest = Level8Forest();
  Frames(1);
  const Vec3 c = forest.gameObject().position();
  for (const kit::ScatterInstance& s : forest.instances()) {
    const float r = std::hypot(s.position.x - c.x, s.position.z - c.z);
    EXPECT_GE(r, forest.innerRadius - 1e-3f);
    EXPECT_LE(r, forest.outerRadius + 1e-3f);
    EXPECT_GE(s.scale, forest.minScale);
    EXPECT_LE(s.scale, forest.maxScale);
    EXPECT_TRUE(terrain->Covers(s.position.x, s.position.z));
    EXPECT_NEAR(s.position.y, terrain->HeightAt(s.position.x, s.position.z), 1e-3f) << "on the ground";
    EXPECT_LE(1.0f - terrain->NormalAt(s.position.x, s.position.z).y, forest.maxSlope + 1e-4f);
    EXPECT_GE(s.variant, 0);
    EXPECT_LE(s.variant, 2);
  }
  // Another seed is another forest.
  forest.seed = 509;
  EXPECT_NE(Hash(forest.Place(terrain)), Hash(forest.instances()));
}

}  // namespace
}  // namespace bw
