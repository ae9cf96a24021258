// Animal motion: state names, determinism, feet planted while standing, gaits whose planted
// feet keep still on the ground at the animal's ground speed, and a death that ends lying on
// the ground, neither sunk in nor floating.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/models/AnimalBody.h"
#include "platform/render/models/AnimalMotion.h"

namespace bw::render::models {
namespace {

float Lowest(const SkinnedMesh& mesh, const AnimalPose& pose) {
  MeshData posed;
  SkinMesh(mesh, pose.skin, posed);
  float y = 1e9f;
  for (const MeshVertex& v : posed.vertices) y = std::min(y, v.position.y);
  return y;
}

TEST(AnimalMotion, StateNamesRoundTripAndUnknownNamesThrow) {
  for (const char* name : {"Walk", "Run", "Idle", "Idle_2", "EnemyDie"}) {
    EXPECT_EQ(AnimalStateName(ParseAnimalState(name)), name);
  }
  EXPECT_THROW(ParseAnimalState("walk"), std::invalid_argument);
  for (Species s : kAllSpecies) EXPECT_EQ(ParseSpecies(SpeciesName(s)), s);
  EXPECT_THROW(ParseSpecies("unicorn"), std::invalid_argument);
}

TEST(AnimalMotion, SameInputsGiveTheSamePose) {
  const AnimalMotion m(Species::Wolf);
  for (AnimalState st : {AnimalState::Walk, AnimalState::Run, AnimalState::Idle, AnimalState::IdleAlert, AnimalState::Die}) {
    const AnimalPose a = m.Pose(st, 1.37f, 2.0f), b = m.Pose(st, 1.37f, 2.0f);
    for (std::size_t i = 0; i < kBoneCount; ++i) EXPECT_EQ(a.skin[i], b.skin[i]);
  }
}

TEST(AnimalMotion, StandingStatesKeepFeetOnTheGroundAndNothingSinks) {
  for (Species s : kAllSpecies) {
    const AnimalMotion m(s);
    const SkinnedMesh mesh = BuildAnimalBody(s, AnimalLod::Mid);
    for (AnimalState st : {AnimalState::Idle, AnimalState::IdleAlert}) {
      for (float t : {0.3f, 2.0f, 6.5f}) {
        SCOPED_TRACE(std::string(SpeciesName(s)) + " " + std::string(AnimalStateName(st)) + " " + std::to_string(t));
        const AnimalPose pose = m.Pose(st, t, 0.0f);
        for (Leg leg : kAllLegs) EXPECT_NEAR(m.ToePosition(pose, leg).y, 0.0f, 0.01f);
        EXPECT_GT(Lowest(mesh, pose), -0.03f);
      }
    }
  }
}

// Planted feet: the body moves on at `speed` along +Z, so a foot on the ground is still in the
// world when its root-space position moves back at the same speed.
TEST(AnimalMotion, PlantedFeetDoNotSlideAtTheGroundSpeed) {
  struct Case {
    Species species;
    AnimalState state;
    float speed;
    Gait gait;
  };
  const Case cases[] = {
      {Species::Deer, AnimalState::Walk, 1.3f, Gait::Walk},   {Species::Deer, AnimalState::Run, 8.0f, Gait::Gallop},
      {Species::Wolf, AnimalState::Run, 2.6f, Gait::Trot},    {Species::Bear, AnimalState::Walk, 1.0f, Gait::Walk},
      {Species::Bear, AnimalState::Run, 7.0f, Gait::Gallop},  {Species::Fox, AnimalState::Run, 6.0f, Gait::Gallop},
      {Species::Moose, AnimalState::Walk, 1.4f, Gait::Walk},  {Species::Boar, AnimalState::Run, 7.0f, Gait::Gallop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SpeciesName(c.species)) + " " + std::string(AnimalStateName(c.state)));
    const AnimalMotion m(c.species);
    const GaitCycle cycle = m.CycleFor(c.state, c.speed);
    EXPECT_EQ(cycle.gait, c.gait);
    constexpr float dt = 1.0f / 600.0f;
    int planted = 0;
    float worst = 0.0f;
    for (float t = 0.0f; t < 2.0f / cycle.rate; t += dt) {
      const AnimalPose a = m.Pose(c.state, t, c.speed), b = m.Pose(c.state, t + dt, c.speed);
      for (Leg leg : kAllLegs) {
        const glm::vec3 pa = m.ToePosition(a, leg), pb = m.ToePosition(b, leg);
        if (pa.y > 1e-4f || pb.y > 1e-4f) continue;
        ++planted;
        const float worldSpeed = c.speed + (pb.z - pa.z) / dt;
        worst = std::max(worst, std::fabs(worldSpeed));
        EXPECT_NEAR(pa.y, 0.0f, 0.01f);
      }
    }
    EXPECT_GT(planted, 50);
    EXPECT_LT(worst, 0.05f * c.speed);
    // A cycle later the pose repeats.
    const AnimalPose p0 = m.Pose(c.state, 0.1f, c.speed), p1 = m.Pose(c.state, 0.1f + 1.0f / cycle.rate, c.speed);
    for (Leg leg : kAllLegs) EXPECT_LT(glm::distance(m.ToePosition(p0, leg), m.ToePosition(p1, leg)), 1e-3f);
  }
}

TEST(AnimalMotion, ADeadAnimalFallsAndComesToRestOnTheGround) {
  for (Species s : kAllSpecies) {
    SCOPED_TRACE(std::string(SpeciesName(s)));
    const AnimalMotion m(s);
    const SkinnedMesh near = BuildAnimalBody(s, AnimalLod::Near);
    const BodyPlan& plan = PlanFor(s);
    auto chestHeight = [&](float t) { return m.Pose(AnimalState::Die, t, 0.0f).global[B(Bone::Chest)][3].y; };
    auto upness = [&](float t) { return m.Pose(AnimalState::Die, t, 0.0f).global[B(Bone::Spine)][1].y; };
    EXPECT_GT(upness(0.0f), 0.99f);
    // It falls faster as it goes, as a toppling body does.
    const float d1 = chestHeight(0.0f) - chestHeight(0.3f), d2 = chestHeight(0.3f) - chestHeight(0.6f);
    EXPECT_GT(d2, d1);
    for (float t = 0.0f; t <= 3.0f; t += 0.1f) EXPECT_GT(Lowest(near, m.Pose(AnimalState::Die, t, 0.0f)), -0.03f) << t;
    // At rest: lying on its side, touching the ground within a few centimetres, and still.
    const AnimalPose end = m.Pose(AnimalState::Die, AnimalMotion::kDieSettle + 0.5f, 0.0f);
    EXPECT_LT(std::fabs(end.global[B(Bone::Spine)][1].y), 0.1f);
    EXPECT_NEAR(Lowest(near, end), 0.0f, 0.03f);
    EXPECT_LT(end.global[B(Bone::Spine)][3].y, plan.width + plan.chestGirth * 0.6f);
    const AnimalPose later = m.Pose(AnimalState::Die, 10.0f, 0.0f);
    for (std::size_t i = 0; i < kBoneCount; ++i) EXPECT_EQ(end.skin[i], later.skin[i]);
  }
}

}  // namespace
}  // namespace bw::render::models
