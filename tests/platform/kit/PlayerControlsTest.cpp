// Desktop controls: keys walk (and stop once on release, so a touch stick keeps its say), the
// mouse looks and fires only while captured, sensitivity and inverted look apply, fire and zoom
// keys press, and the window is asked to capture the mouse only while the controls are up.
// Depends on: ControlsTestScene.
#include <gtest/gtest.h>

#include "ControlsTestScene.h"

namespace bw {
namespace {

class PlayerControlsTest : public test::ControlsSceneTest {
 protected:
  kit::PlayerInput& out() { return kit::PlayerInput::Current(); }
  void Hold(const std::string& key) {
    InputState::Current().held.insert(key);
    InputState::Current().pressed.insert(key);
  }
  void Release(const std::string& key) { InputState::Current().held.erase(key); }
};

TEST_F(PlayerControlsTest, KeysWalkAndStopOnRelease) {
  struct Case {
    std::vector<std::string> keys;
    float moveX, moveY;
  } cases[] = {{{"W"}, 0, 1}, {{"Up"}, 0, 1}, {{"S"}, 0, -1}, {{"A", "W"}, -1, 1}, {{"Right"}, 1, 0}, {{"A", "D"}, 0, 0}};
  for (const Case& c : cases) {
    for (const auto& k : c.keys) Hold(k);
    Step();
    EXPECT_EQ(out().moveX, c.moveX) << c.keys.front();
    EXPECT_EQ(out().moveY, c.moveY) << c.keys.front();
    for (const auto& k : c.keys) Release(k);
    Step();
    EXPECT_EQ(out().moveX, 0.0f);
    EXPECT_EQ(out().moveY, 0.0f);
  }
  // With no key held the walk is the touch stick's: the keys leave it alone.
  out().moveY = 0.4f;
  Step();
  EXPECT_EQ(out().moveY, 0.4f);
}

TEST_F(PlayerControlsTest, TheMouseLooksAndFiresOnlyWhileCaptured) {
  InputState& in = InputState::Current();
  in.mouseDX = 10;
  in.mouseDY = 5;
  in.mousePressed[0] = in.mousePressed[2] = true;
  Step();
  EXPECT_EQ(out().lookDX, 0.0f) << "a free pointer is for the UI";
  EXPECT_FALSE(out().TakeFire());
  EXPECT_FALSE(out().TakeZoom());
  in.mouseCaptured = true;
  in.mouseDX = 10;
  in.mouseDY = 5;
  in.mousePressed[0] = in.mousePressed[2] = true;
  Step();
  EXPECT_NEAR(out().lookDX, 10 * keys->sensitivity, 1e-5f);
  EXPECT_NEAR(out().lookDY, -5 * keys->sensitivity, 1e-5f) << "mouse down looks down";
  EXPECT_TRUE(out().TakeFire());
  EXPECT_TRUE(out().TakeZoom());
  out().lookDX = out().lookDY = 0;
  keys->invertY = true;
  in.mouseDY = 5;
  Step();
  EXPECT_NEAR(out().lookDY, 5 * keys->sensitivity, 1e-5f) << "inverted";
}

TEST_F(PlayerControlsTest, FireAndZoomKeysPress) {
  Hold("F");
  Step();
  EXPECT_TRUE(out().TakeFire());
  Hold("Z");
  Step();
  EXPECT_TRUE(out().TakeZoom());
  Step();  // held, not pressed again
  EXPECT_FALSE(out().TakeZoom());
}

TEST_F(PlayerControlsTest, WantsTheMouseOnlyWhileUp) {
  EXPECT_TRUE(kit::PlayerControls::WantsMouse());
  Hold("W");
  Step();
  controls->SetActive(false);
  Step();
  EXPECT_FALSE(kit::PlayerControls::WantsMouse());
  EXPECT_EQ(out().moveY, 0.0f) << "a held key must not keep walking once the controls are gone";
  controls->SetActive(true);
  Step();
  EXPECT_TRUE(kit::PlayerControls::WantsMouse());
  engine_->Destroy(*engine_->currentScene().roots().front());
  Step();
  EXPECT_FALSE(kit::PlayerControls::WantsMouse()) << "a destroyed control lets go too";
}

}  // namespace
}  // namespace bw
