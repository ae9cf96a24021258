// Animal AI: a seed replays the same walk, different seeds differ, a nearby shot sends the
// animal running away from the shooter, and it never leaves its roam circle.
// Depends on: KitTestScene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "KitTestScene.h"

namespace bw {
namespace {

class AnimalAITest : public test::KitSceneTest {};

float Flat(Vec3 v) { return std::hypot(v.x, v.z); }

TEST_F(AnimalAITest, TheSameSeedWalksTheSamePath) {
  // Each run gets a fresh engine; with no player about, only the seed steers the animal.
  auto path = [&](int seed) {
    TearDown();
    SetUp();
    auto& a = Deer("A", {3, 0, -4}, 100, true, seed);
    std::vector<Vec3> out;
    for (int s = 0; s < 40; ++s) {
      Advance(1);
      out.push_back(a.gameObject().position());
    }
    return out;
  };
  const auto first = path(42);
  const auto again = path(42);
  const auto other = path(43);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  float walked = 0;
  for (const Vec3& p : first) walked = std::max(walked, Flat(p - Vec3(3, 0, -4)));
  EXPECT_GT(walked, 1.0f) << "it does wander";
}

TEST_F(AnimalAITest, ANearbyShotSendsItRunningAwayAndItStaysInItsRange) {
  auto& w = Player({0, 0, 0});
  auto& deer = Deer("Deer", {0, 0, -30}, 100, true, 7);
  auto& ai = *deer.ai();
  ai.roamRadius = 15;
  Frames(2);
  ASSERT_NE(ai.state(), kit::AnimalAI::State::Flee) << "30 m is beyond its notice";
  controller->SetLook(0, 60);  // into the air
  ASSERT_TRUE(w.Fire());
  EXPECT_EQ(ai.state(), kit::AnimalAI::State::Flee);
  const float start = Flat(deer.gameObject().position());
  Advance(1);
  EXPECT_GT(Flat(deer.gameObject().position()), start + 3.0f) << "running away from the shooter";
  auto* anim = deer.gameObject().child(0).GetComponent<Animator>();
  EXPECT_EQ(anim->state(), "Run");
  for (int i = 0; i < 20; ++i) {
    Advance(0.5);
    EXPECT_LE(Flat(deer.gameObject().position() - Vec3(0, 0, -30)), 15.0f + 1e-3f);
  }
}

}  // namespace
}  // namespace bw
