// A canvas with the player's on-screen controls for the controls' tests: a 1280 x 720 reference
// canvas on a 1280 x 720 screen (scale 1), the controls object filling it with a move stick
// (centre 200, 200 bottom-left; radius 100) and its knob, fire and zoom buttons at the bottom
// right and a pause button at the top left; the controls are up when a test starts. Touches are written in window pixels, top-left
// origin, as the desktop input reports them.
// Depends on: the engine fixture, ui (Canvas, UiRect, Button), kit controls, engine Input.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/kit/PlayerControls.h"
#include "platform/kit/PlayerInput.h"
#include "platform/kit/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "support/EngineFixture.h"

namespace bw::test {

class ControlsSceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine_->NewScene("Controls");
    InputState::Current().Reset();
    kit::PlayerInput::Current().Reset();
    BuildControls();
    controls->SetActive(true);
    Step();
  }
  void TearDown() override {
    // Leaving the scene destroys the controls, so the class-wide count of active controls
    // does not carry over into the next test (the engine's own end calls no OnDestroy).
    engine_->NewScene("Empty");
    EngineFixture::TearDown();
    InputState::Current().Reset();
    kit::PlayerInput::Current().Reset();
  }

  static UiRect& Place(SceneObject& o, Vec3 anchor, Vec3 offMin, Vec3 offMax) {
    auto& r = o.AddComponent<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.offsetMin = offMin;
    r.offsetMax = offMax;
    return r;
  }

  // The canvas and the controls object, shown by SetUp.
  void BuildControls() {
    SceneObject& canvas = engine_->currentScene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    controls = &canvas.CreateChild("Controls");
    controls->SetActive(false);
    controls->AddComponent<UiRect>();
    SceneObject& stick = controls->CreateChild("Stick");
    Place(stick, {0, 0, 0}, {100, 100, 0}, {300, 300, 0});
    knob = &stick.CreateChild("Knob");
    knobRect = &Place(*knob, {0.5f, 0.5f, 0}, {-30, -30, 0}, {30, 30, 0});
    SceneObject& fire = controls->CreateChild("Fire");
    Place(fire, {1, 0, 0}, {-200, 100, 0}, {-100, 200, 0});
    fire.AddComponent<Button>();
    SceneObject& zoom = controls->CreateChild("Zoom");
    Place(zoom, {1, 0, 0}, {-200, 250, 0}, {-100, 350, 0});
    zoom.AddComponent<Button>();
    SceneObject& pause = controls->CreateChild("Pause");
    Place(pause, {0, 1, 0}, {20, -80, 0}, {120, -20, 0});
    pause.AddComponent<Button>();
    touch = &controls->AddComponent<kit::TouchControls>();
    touch->moveStick = &stick;
    touch->knob = knob;
    touch->fireButton = &fire;
    touch->zoomButton = &zoom;
    keys = &controls->AddComponent<kit::PlayerControls>();
  }

  // A finger report of this frame: put down, moved to, or lifted at (x, y).
  void Finger(std::int64_t id, float x, float y, bool ended = false) {
    InputState& in = InputState::Current();
    for (TouchPoint& t : in.touches)
      if (t.id == id) {
        t.dx += x - t.x;
        t.dy += y - t.y;
        t.x = x;
        t.y = y;
        t.ended = ended;
        return;
      }
    TouchPoint t;
    t.id = id;
    t.x = x;
    t.y = y;
    t.began = true;
    t.ended = ended;
    in.touches.push_back(t);
  }
  // One frame of the game with this frame's input, then the input moves on to the next frame.
  void Step() {
    Frames(1);
    InputState::Current().BeginFrame();
  }

  SceneObject* controls = nullptr;
  SceneObject* knob = nullptr;
  UiRect* knobRect = nullptr;
  kit::TouchControls* touch = nullptr;
  kit::PlayerControls* keys = nullptr;
};

}  // namespace bw::test
