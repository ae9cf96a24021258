// Touch controls, the phone's only input: the stick walks (clamped to its rim, screen y turned
// into forward), a second finger looks, fire and zoom take taps, other buttons' taps never
// look, and a finger that vanishes or lifts lets go of the walk.
// Depends on: ControlsTestScene.
#include <gtest/gtest.h>

#include <cmath>

#include "ControlsTestScene.h"

namespace bw {
namespace {

class TouchControlsTest : public test::ControlsSceneTest {
 protected:
  const kit::PlayerInput& out() const { return kit::PlayerInput::Current(); }
  // The knob's centre offset in reference pixels.
  Vec3 KnobCentre() const { return (knobRect->offsetMin + knobRect->offsetMax) * 0.5f; }
};

// The stick's centre in window pixels, top-left origin.
constexpr float kCx = 200, kCy = 720 - 200;

TEST_F(TouchControlsTest, StickWalksWithTheYFlippedAndClampsAtItsRim) {
  struct Case {
    float dx, dy;  // finger offset from the centre, window pixels (down positive)
    float moveX, moveY;
  } cases[] = {
      {50, 0, 0.5f, 0},           // right of centre strafes right
      {0, -50, 0, 0.5f},          // above the centre on screen walks forward
      {0, 80, 0, -0.8f},          // below walks back
      {300, 0, 1, 0},             // beyond the rim: clamped to full
      {300, -300, 0.7071f, 0.7071f},  // diagonal beyond the rim: unit length, not 1 and 1
  };
  std::int64_t id = 1;
  for (const Case& c : cases) {
    Finger(id, kCx, kCy);
    Step();
    Finger(id, kCx + c.dx, kCy + c.dy);
    Step();
    EXPECT_NEAR(out().moveX, c.moveX, 1e-3f) << c.dx << "," << c.dy;
    EXPECT_NEAR(out().moveY, c.moveY, 1e-3f) << c.dx << "," << c.dy;
    // The knob follows at six tenths of the radius, so it never leaves the stick.
    EXPECT_NEAR(KnobCentre().x, c.moveX * 60.0f, 0.01f);
    EXPECT_NEAR(KnobCentre().y, c.moveY * 60.0f, 0.01f);
    Finger(id, kCx + c.dx, kCy + c.dy, true);
    Step();
    EXPECT_EQ(out().moveX, 0.0f) << "lifting the finger stops the walk";
    EXPECT_EQ(out().moveY, 0.0f);
    EXPECT_EQ(KnobCentre(), Vec3(0.0f)) << "and recentres the knob";
    ++id;
  }
}

TEST_F(TouchControlsTest, TwoFingersWalkAndLookAtOnce) {
  Finger(1, kCx, kCy);
  Finger(2, 700, 300);  // open screen: looks
  Step();
  Finger(1, kCx, kCy - 100);
  Finger(2, 740, 290);
  Step();
  EXPECT_NEAR(out().moveY, 1.0f, 1e-3f);
  EXPECT_NEAR(out().lookDX, 40 * touch->lookSpeed, 1e-4f);
  EXPECT_NEAR(out().lookDY, 10 * touch->lookSpeed, 1e-4f) << "dragging up looks up";
  // A third finger on the stick while the first holds it neither walks nor looks.
  kit::PlayerInput::Current().lookDX = kit::PlayerInput::Current().lookDY = 0;
  Finger(3, kCx + 90, kCy);
  Step();
  Finger(3, kCx - 90, kCy);
  Step();
  EXPECT_NEAR(out().moveX, 0.0f, 1e-3f) << "the first finger keeps the stick";
  EXPECT_EQ(out().lookDX, 0.0f) << "the look finger is taken";
}

TEST_F(TouchControlsTest, AFingerThatVanishesLetsGo) {
  Finger(1, kCx, kCy);
  Finger(2, 700, 300);
  Step();
  Finger(1, kCx + 100, kCy);
  Step();
  ASSERT_NEAR(out().moveX, 1.0f, 1e-3f);
  // The window lost focus: both fingers are gone with no lift reported.
  InputState::Current().touches.clear();
  Step();
  EXPECT_EQ(out().moveX, 0.0f);
  EXPECT_EQ(KnobCentre(), Vec3(0.0f));
  // The look finger was let go too: a new finger on the open screen looks again.
  Finger(4, 600, 300);
  Step();
  Finger(4, 620, 300);
  Step();
  EXPECT_NEAR(out().lookDX, 20 * touch->lookSpeed, 1e-4f);
}

TEST_F(TouchControlsTest, ButtonsTakeTheirTapsAndNeverLook) {
  Finger(1, 1150, 720 - 150);  // fire: x 1080..1180, y 100..200 from the bottom
  Step();
  EXPECT_TRUE(kit::PlayerInput::Current().TakeFire());
  EXPECT_FALSE(kit::PlayerInput::Current().TakeZoom());
  Finger(2, 1150, 720 - 300);  // zoom
  Step();
  EXPECT_TRUE(kit::PlayerInput::Current().TakeZoom());
  Finger(3, 50, 50);  // the pause button at the top left
  Step();
  Finger(3, 90, 60);
  Step();
  EXPECT_EQ(out().lookDX, 0.0f) << "a drag that began on a button is not a look";
}

TEST_F(TouchControlsTest, HidingTheControlsStopsTheWalk) {
  Finger(1, kCx, kCy);
  Step();
  Finger(1, kCx, kCy - 100);
  Step();
  ASSERT_NEAR(out().moveY, 1.0f, 1e-3f);
  controls->SetActive(false);
  Step();
  EXPECT_EQ(out().moveY, 0.0f);
  EXPECT_EQ(KnobCentre(), Vec3(0.0f));
}

TEST_F(TouchControlsTest, TouchAreasScaleWithTheCanvas) {
  // A 2560 x 1440 screen doubles the 1280 x 720 reference canvas, so the stick doubles too.
  const auto r = kit::TouchControls::ScreenRect(*touch->moveStick, 2560, 1440);
  ASSERT_TRUE(r.has_value());
  EXPECT_FLOAT_EQ(r->x, 200);
  EXPECT_FLOAT_EQ(r->y, 200);
  EXPECT_FLOAT_EQ(r->w, 400);
  InputState::Current().screenWidth = 2560;
  InputState::Current().screenHeight = 1440;
  Finger(1, 400, 1440 - 400);  // the centre on the big screen
  Step();
  Finger(1, 500, 1440 - 400);
  Step();
  EXPECT_NEAR(out().moveX, 0.5f, 1e-3f) << "half the doubled radius";
}

}  // namespace
}  // namespace bw
