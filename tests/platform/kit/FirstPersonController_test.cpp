// The walking player: trees stop it, the level's bounds hold it, it walks on the terrain, and
// LookAt points the camera's centre where the scenario shots need it.
// Depends on: KitTestScene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KitSoundRecorder.h"
#include "KitTestScene.h"
#include "platform/audio/ClipNames.h"

namespace bw {
namespace {

// Drives the player through the shared PlayerInput, lets frames or time pass, and checks where the
// controller and its camera end up. Movement input keeps its value until a test changes it, while
// look input is used up by the controller. Tests that loop over cases either rebuild the scene by
// calling TearDown and SetUp themselves or reset the look angles, so that no case starts from the
// previous one's result. Footsteps are checked through a recorder that captures the sounds played.
class FirstPersonControllerTest : public test::KitSceneTest {};

// Height is left out, since trunks and level bounds are measured on the ground plane.
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(FirstPersonControllerTest, CannotWalkThroughATree) {
  // Head on, the trunk stops the player; a little off centre, the player slides round it but
  // never into it.
  for (float offset : {0.0f, 0.1f}) {
    TearDown();
    SetUp();
    Player({0, 0, 0});
    Tree({offset, 0, -5});
    Frames(1);
    kit::PlayerInput::Current().moveY = 1;  // 4 m/s at the trunk
    float closest = 1e9f;
    for (int i = 0; i < 180; ++i) {
      Frames(1);
      // The minimum over all frames is kept because the final position alone would not show a
      // player that had passed through the trunk.
      closest = std::min(closest, FlatDistance(controller->gameObject().position(), {offset, 0, -5}));
    }
    // The two radii add up to 0.7, as the head-on stop at -4.3 before a trunk at -5 shows; 0.69
    // leaves a little room for rounding.
    EXPECT_GE(closest, 0.69f) << "no closer than both radii, offset " << offset;
    if (offset == 0.0f) {
      const Vec3 p = controller->gameObject().position();
      EXPECT_NEAR(p.z, -4.3f, 0.02f) << "stopped at the trunk";
    }
  }
}

TEST_F(FirstPersonControllerTest, StaysInsideTheLevelBounds) {
  struct Case {
    float radius;
    Vec3 extents;
    float moveX, moveY;
  } cases[] = {{10, Vec3(0), 0, 1}, {10, Vec3(0), 1, -1}, {0, Vec3(3, 0, 4), 1, 1}, {8, Vec3(3, 0, 20), -1, 1}};
  // A radius of 0 means no circle and extents of 0 mean no box; the last case has both, and both
  // must hold.
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Player({0, 0, 0});
    // The centre is off the origin, so bounds wrongly measured from the world's origin would fail.
    // With an x extent of 3, for example, x must stay between -2 and 4.
    controller->boundsCenter = Vec3(1, 0, 1);
    controller->boundsRadius = c.radius;
    controller->boundsExtents = c.extents;
    kit::PlayerInput::Current().moveX = c.moveX;
    kit::PlayerInput::Current().moveY = c.moveY;
    // At 4 m/s this is time for 32 m, far beyond any of the bounds.
    Advance(8);
    const Vec3 p = controller->gameObject().position();
    if (c.radius > 0) {
      EXPECT_LE(FlatDistance(p, {1, 0, 1}), c.radius + 1e-3f) << c.radius;
    }
    if (c.extents.x > 0) {
      EXPECT_LE(std::fabs(p.x - 1), c.extents.x + 1e-3f);
      EXPECT_LE(std::fabs(p.z - 1), c.extents.z + 1e-3f);
    }
    // Without this check a player that never moved would pass the limits above.
    EXPECT_GT(FlatDistance(p, {0, 0, 0}), 2.0f) << "it moved until the bounds held it";
  }
}

TEST_F(FirstPersonControllerTest, WalksOnTheTerrainAndLooksWithTheInput) {
  SceneObject& ground = Object("Ground", {0, -3, 0});
  auto& t = Add<Terrain>(ground, [](Terrain& t) {
    t.seed = 11;
    t.resolution = 65;
    t.size = 128;
    t.height = 12;
  });
  // Starting far above the terrain shows that the height is set from the ground and not kept from
  // the placement.
  Player({30, 50, 10});
  Frames(1);
  Vec3 p = controller->gameObject().position();
  EXPECT_FLOAT_EQ(p.y, t.HeightAt(p.x, p.z)) << "placed on the ground at the start";

  auto& in = kit::PlayerInput::Current();
  in.lookDX = 90;  // a quarter turn right: forward becomes +X
  in.lookDY = 10;
  in.moveY = 1;
  Advance(2);
  p = controller->gameObject().position();
  // Two seconds at 4 m/s along +X take the player from 30 to 38, while z stays at 10.
  EXPECT_NEAR(p.x, 38, 0.2f);
  EXPECT_NEAR(p.z, 10, 0.05f);
  EXPECT_FLOAT_EQ(p.y, t.HeightAt(p.x, p.z));
  EXPECT_NEAR(controller->pitch(), 10, 1e-4);
  EXPECT_EQ(in.lookDX, 0.0f) << "the controller took the look input";
}

TEST_F(FirstPersonControllerTest, LookAtPointsTheCameraCentreAtTheTarget) {
  Player({2, 0, 3});
  Frames(1);
  for (Vec3 target : {Vec3(20, 1, -30), Vec3(-15, 8, 40), Vec3(2.5f, 0.2f, 0)}) {
    controller->LookAt(target);
    const Vec3 from = camera->gameObject().position();
    const Vec3 want = glm::normalize(target - from);
    // A dot product this close to 1 allows an error of only about a quarter of a degree.
    EXPECT_GT(glm::dot(camera->gameObject().forward(), want), 0.99999f);
  }
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

TEST_F(FirstPersonControllerTest, FootstepsFollowTheWalkInRealTime) {
  test::KitSoundRecorder sounds;
  Player({0, 0, 0});
  Frames(1);
  EXPECT_TRUE(sounds.oneShots.empty()) << "standing still is silent";
  kit::PlayerInput::Current().moveY = 1;
  Advance(1.2);  // steps at 0, 0.5 and 1.0 s
  ASSERT_EQ(sounds.oneShots.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sounds.oneShots[i].first, audio::FootstepClipName(static_cast<int>(i))) << "takes in turn";
    EXPECT_FLOAT_EQ(sounds.oneShots[i].second, controller->footstepVolume);
  }
  // Paused (time scale 0) the player asks to walk but goes nowhere, so no steps.
  engine_->time().SetTimeScale(0);
  // Time passes here for the engine but not for the scaled clock, so the count must stay at the
  // three steps taken before the pause.
  Advance(1.0);
  EXPECT_EQ(sounds.oneShots.size(), 3u);
  engine_->time().SetTimeScale(1);
  kit::PlayerInput::Current().moveY = 0.05f;  // a stick barely off centre is no walk
  Advance(1.0);
  EXPECT_EQ(sounds.oneShots.size(), 3u);
}

TEST_F(FirstPersonControllerTest, LookSlowsDownWithTheScopeAndCanBeInverted) {
  Player({0, 0, 0}, 2);
  Frames(1);
  const float normalFov = camera->fieldOfView;
  const struct { float fov; bool invert; } cases[] = {{normalFov, false}, {normalFov / 3, false}, {normalFov, true}};
  for (const auto& c : cases) {
    camera->fieldOfView = c.fov;
    controller->invertY = c.invert;
    // Starting from zero makes the angles read below equal to this case's turn alone.
    controller->SetLook(0, 0);
    kit::PlayerInput::Current().lookDX = 10;
    kit::PlayerInput::Current().lookDY = 5;
    Frames(1);
    // The turn shrinks with the tangent of half the view angle, so a given input moves the picture
    // by about the same amount on screen. If the normal view were 60 degrees, a third of it would
    // give tan 10 / tan 30, about 0.31, and a look of 10 would turn about 3.1 degrees.
    const float k = std::tan(glm::radians(c.fov) / 2) / std::tan(glm::radians(normalFov) / 2);
    // Looking right lowers the yaw, hence the minus sign; inverting affects only the pitch.
    EXPECT_NEAR(-controller->yaw(), 10 * k, 1e-3f) << c.fov;
    EXPECT_NEAR(controller->pitch(), (c.invert ? -5 : 5) * k, 1e-3f) << c.fov;
  }
}

}  // namespace
}  // namespace bw
