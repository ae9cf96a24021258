// Animal poses: determinism, state names, feet on the ground, cycles that loop, and a death
// fall that ends on the animal's side and stays there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/models/AnimalModel.h"
#include "platform/render/models/AnimalPose.h"

namespace bw::render::models {
namespace {

float LowestPoint(const MeshData& m) {
  float y = 1e9f;
  for (const MeshVertex& v : m.vertices) y = std::min(y, v.position.y);
  return y;
}

bool SamePose(const AnimalPartTransforms& a, const AnimalPartTransforms& b, float eps = 1e-5f) {
  for (std::size_t i = 0; i < kAnimalPartCount; ++i) {
    for (int c = 0; c < 4; ++c) {
      if (glm::length(a[i][c] - b[i][c]) > eps) return false;
    }
  }
  return true;
}

TEST(AnimalPoseTest, StateNamesRoundTripAndUnknownNamesThrow) {
  for (const char* name : {"Walk", "Run", "Idle", "Idle_2", "EnemyDie"}) {
    EXPECT_EQ(AnimalStateName(ParseAnimalState(name)), name);
  }
  EXPECT_THROW(ParseAnimalState("walk"), std::invalid_argument);
  EXPECT_THROW(AnimalPose(Species::Deer, "Dance", 0.0f), std::invalid_argument);
  for (Species s : kAllSpecies) EXPECT_EQ(ParseSpecies(SpeciesName(s)), s);
  EXPECT_THROW(ParseSpecies("unicorn"), std::invalid_argument);
}

TEST(AnimalPoseTest, SameInputsGiveIdenticalPoses) {
  for (Species s : kAllSpecies) {
    for (const char* state : {"Walk", "Run", "Idle", "Idle_2", "EnemyDie"}) {
      SCOPED_TRACE(std::string(SpeciesName(s)) + " " + state);
      const auto a = AnimalPose(s, state, 1.37f), b = AnimalPose(s, state, 1.37f);
      EXPECT_TRUE(SamePose(a, b, 0.0f));
    }
  }
}

TEST(AnimalPoseTest, StandingStatesKeepFeetOnTheGround) {
  for (Species s : kAllSpecies) {
    for (bool far : {false, true}) {
    const AnimalParts parts = BuildAnimalParts(s, far);
    for (AnimalState st : {AnimalState::Idle, AnimalState::IdleAlert}) {
      SCOPED_TRACE(std::string(SpeciesName(s)) + " " + std::string(AnimalStateName(st)));
      const float low = LowestPoint(BuildPosedAnimal(parts, AnimalPose(s, st, 0.7f)));
      // The grazing head may dip a touch lower than the hooves, but nothing sinks in.
      EXPECT_NEAR(low, 0.0f, 0.06f);
    }
    }
  }
}

TEST(AnimalPoseTest, WalkAndRunLoopAndActuallyMoveTheLegs) {
  for (Species s : kAllSpecies) {
    const float period = 1.0f / PlanFor(s).stride;
    SCOPED_TRACE(std::string(SpeciesName(s)));
    EXPECT_TRUE(SamePose(AnimalPose(s, AnimalState::Walk, 0.3f), AnimalPose(s, AnimalState::Walk, 0.3f + period), 1e-3f));
    EXPECT_TRUE(SamePose(AnimalPose(s, AnimalState::Run, 0.3f), AnimalPose(s, AnimalState::Run, 0.3f + period / 1.8f), 1e-3f));
    EXPECT_FALSE(SamePose(AnimalPose(s, AnimalState::Walk, 0.0f), AnimalPose(s, AnimalState::Walk, period * 0.25f)));
    // Grazing and alert are visibly different stances.
    EXPECT_FALSE(SamePose(AnimalPose(s, AnimalState::Idle, 0.0f), AnimalPose(s, AnimalState::IdleAlert, 0.0f), 1e-2f));
  }
}

TEST(AnimalPoseTest, DyingAnimalFallsOntoItsSideInAboutASecondAndStays) {
  for (Species s : kAllSpecies) {
    SCOPED_TRACE(std::string(SpeciesName(s)));
    const BodyPlan& plan = PlanFor(s);
    const std::size_t body = static_cast<std::size_t>(AnimalPart::Body);
    auto up = [&](float t) { return glm::normalize(glm::vec3(AnimalPose(s, AnimalState::Die, t)[body][1])); };
    EXPECT_GT(up(0.0f).y, 0.99f);                 // starts upright
    EXPECT_GT(up(0.5f).y, up(0.9f).y);            // still falling
    EXPECT_LT(std::fabs(up(kDieDuration).y), 0.02f);  // lying on its side
    EXPECT_TRUE(SamePose(AnimalPose(s, AnimalState::Die, kDieDuration), AnimalPose(s, AnimalState::Die, 5.0f)));
    // Resting on its flank: the body centre sits about one half-width above the ground.
    const glm::vec3 centre(AnimalPose(s, AnimalState::Die, 2.0f)[body][3]);
    EXPECT_NEAR(centre.y, plan.body.x, plan.body.x * 0.1f);
    const float low = LowestPoint(BuildPosedAnimal(BuildAnimalParts(s), AnimalPose(s, AnimalState::Die, 2.0f)));
    EXPECT_GT(low, -0.08f);
  }
}

}  // namespace
}  // namespace bw::render::models
