// UiLayout: rectangles scaled to the window, and which button a click or a key reaches.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTypes.h"
#include "support/EngineFixture.h"

namespace bw::render {
namespace {

// Builds small canvas scenes and checks the window rectangles UiLayout computes for them, and
// which button a point or a key name reaches. The fixture leaves a bare canvas in canvas_; tests
// hang boxes on it with Box, add components, and run a frame before building a layout.
// UiLayout::Build takes the window size as arguments, so one scene can be checked at several
// sizes. A test that changes the scene runs another frame and builds again before it asks anew.
class UiLayoutTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    // The base comes first because engine_, used just below, is inherited from it.
    test::EngineFixture::SetUp();
    RegisterUiTypes(TypeRegistry::Global());
    Scene& s = engine_->NewScene("Ui");
    canvas_ = &s.CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
    Frames(1);
  }
  // A child of `parent` centred at anchor (ax, ay) with the given half size in reference pixels.
  SceneObject& Box(SceneObject& parent, const char* name, float ax, float ay, float hw, float hh) {
    SceneObject& o = parent.CreateChild(name);
    auto& r = o.AddComponent<bw::UiRect>();
    // Equal anchors pin the box to a point, so its size comes from the offsets alone: hw 100 and
    // hh 50 give 200 by 100 reference pixels.
    r.anchorMin = r.anchorMax = {ax, ay, 0};
    r.offsetMin = {-hw, -hh, 0};
    r.offsetMax = {hw, hh, 0};
    return o;
  }
  Button& MakeButton(SceneObject& o) {
    auto& b = o.AddComponent<Button>();
    return b;
  }
  SceneObject* canvas_ = nullptr;
};

// The first case is a wide window and must ignore the portrait fields. At 1080x2400 the scale is
// the smaller of 1080/720 = 1.5 and 2400/1280 = 1.875, so the box starts at x = 540 - 200 * 1.5 =
// 240 and y = 600 - 40 * 1.5 = 540. The plain box keeps its ordinary anchors and offsets but still
// takes the portrait scale.
TEST_F(UiLayoutTest, AnUprightWindowTakesThePortraitArrangement) {
  Canvas& c = *canvas_->GetComponent<Canvas>();
  c.portraitReferenceWidth = 720;
  c.portraitReferenceHeight = 1280;
  SceneObject& box = Box(*canvas_, "Box", 0.5f, 0.5f, 100, 50);
  box.AddComponent<Image>();
  auto& r = *box.GetComponent<bw::UiRect>();
  r.portrait = true;
  r.portraitAnchorMin = r.portraitAnchorMax = {0.5f, 0.25f, 0};
  r.portraitOffsetMin = {-200, -40, 0};
  r.portraitOffsetMax = {200, 40, 0};
  SceneObject& plain = Box(*canvas_, "Plain", 0.5f, 0.75f, 50, 20);  // no arrangement of its own
  plain.AddComponent<Image>();
  Frames(1);
  struct Case {
    int w, h;
    Rect box, plain;
  } cases[] = {
      {1280, 720, {540, 310, 200, 100}, {590, 520, 100, 40}},
      {720, 1280, {160, 280, 400, 80}, {310, 940, 100, 40}},        // scale 1 of the upright reference
      {1080, 2400, {240, 540, 600, 120}, {465, 1770, 150, 60}},     // scale 1.5
  };
  for (const Case& k : cases) {
    const UiLayout layout = UiLayout::Build(*engine_, k.w, k.h);
    for (auto [o, want] : {std::pair{&box, k.box}, std::pair{&plain, k.plain}}) {
      const Rect got = layout.Find(o)->rect;
      EXPECT_NEAR(got.x, want.x, 0.01f) << o->name() << " at " << k.w << "x" << k.h;
      EXPECT_NEAR(got.y, want.y, 0.01f) << o->name() << " at " << k.w << "x" << k.h;
      EXPECT_NEAR(got.w, want.w, 0.01f) << o->name() << " at " << k.w << "x" << k.h;
      EXPECT_NEAR(got.h, want.h, 0.01f) << o->name() << " at " << k.w << "x" << k.h;
    }
  }
}

// The 1280x1440 case is upright, but this test sets no portrait reference: the scale is the
// smaller of 1 and 2, and only the centre moves, giving y = 720 - 50 = 670.
TEST_F(UiLayoutTest, RectanglesScaleWithTheWindow) {
  SceneObject& box = Box(*canvas_, "Box", 0.5f, 0.5f, 100, 50);
  box.AddComponent<Image>();
  Frames(1);
  struct Case {
    int w, h;
    Rect want;
  } cases[] = {
      {1280, 720, {540, 310, 200, 100}},
      {2560, 1440, {1080, 620, 400, 200}},
      {1280, 1440, {540, 670, 200, 100}},  // the smaller scale keeps the layout on screen
  };
  for (const Case& c : cases) {
    const UiLayout layout = UiLayout::Build(*engine_, c.w, c.h);
    const UiElement* e = layout.Find(&box);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->rect.x, c.want.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(e->rect.y, c.want.y, 0.01f);
    EXPECT_NEAR(e->rect.w, c.want.w, 0.01f);
    EXPECT_NEAR(e->rect.h, c.want.h, 0.01f);
  }
}

TEST_F(UiLayoutTest, ClickReachesTheTopmostButtonAndPanelsBlockWhatIsBelow) {
  SceneObject& low = Box(*canvas_, "Low", 0.5f, 0.5f, 100, 50);
  Button& lowButton = MakeButton(low);
  SceneObject& label = Box(low, "Label", 0.5f, 0.5f, 40, 10);
  label.AddComponent<Label>().text = "Go";
  Frames(1);
  UiLayout layout = UiLayout::Build(*engine_, 1280, 720);
  // The label inside the button does not take the click; the point is in window pixels from
  // the top-left.
  EXPECT_EQ(layout.HitButton(640, 360), &lowButton);
  // The button spans 540 to 740 across and 310 to 410 down, so this point misses it.
  EXPECT_EQ(layout.HitButton(10, 10), nullptr);

  // A later sibling of the button, hence drawn over it; it spans 340 to 940 by 160 to 560 and
  // covers the button whole.
  SceneObject& panel = Box(*canvas_, "Panel", 0.5f, 0.5f, 300, 200);
  panel.AddComponent<Image>();
  Frames(1);
  layout = UiLayout::Build(*engine_, 1280, 720);
  EXPECT_EQ(layout.HitButton(640, 360), nullptr) << "a panel drawn over the button takes the click";

  // With the panel gone, only the interactable flag can account for the null result below.
  panel.SetActive(false);
  lowButton.interactable = false;
  Frames(1);
  layout = UiLayout::Build(*engine_, 1280, 720);
  EXPECT_EQ(layout.HitButton(640, 360), nullptr) << "a disabled button takes the click and does nothing";
}

// The two buttons lie apart, centred at x = 256 and x = 1024, so for a key topmost means later in
// drawing order, not overlapping. Hiding the later one hands the key to the earlier.
TEST_F(UiLayoutTest, HotkeyPressesTheTopmostActiveButton) {
  Button& under = MakeButton(Box(*canvas_, "Under", 0.2f, 0.5f, 50, 20));
  SceneObject& overObj = Box(*canvas_, "Over", 0.8f, 0.5f, 50, 20);
  Button& over = MakeButton(overObj);
  under.hotkey = over.hotkey = "Escape";
  Frames(1);
  EXPECT_EQ(UiLayout::Build(*engine_, 1280, 720).HotkeyButton("Escape"), &over);
  EXPECT_EQ(UiLayout::Build(*engine_, 1280, 720).HotkeyButton("Return"), nullptr);
  overObj.SetActive(false);
  Frames(1);
  EXPECT_EQ(UiLayout::Build(*engine_, 1280, 720).HotkeyButton("Escape"), &under);
}

}  // namespace
}  // namespace bw::render
