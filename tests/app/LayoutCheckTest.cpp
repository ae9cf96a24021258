// The layout check: a control under an advert, one half hidden under a panel drawn over it and
// one too small for a thumb are each reported by name; a dialog hiding a screen whole, a
// button's own label and a control clear of everything are not.
// Depends on: app LayoutCheck, render UiLayout, ui components, EngineFixture.
#include "app/LayoutCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTypes.h"
#include "support/EngineFixture.h"

namespace bw {
namespace {

class LayoutCheckTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    test::EngineFixture::SetUp();
    RegisterUiTypes(TypeRegistry::Global());
    canvas_ = &engine_->NewScene("Ui").CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  // A child of `parent` with its bottom-left corner at (x, y) of the 1280x720 reference and the
  // given size.
  SceneObject& Box(SceneObject& parent, const char* name, float x, float y, float w, float h) {
    SceneObject& o = parent.CreateChild(name);
    auto& r = o.AddComponent<UiRect>();
    r.anchorMin = r.anchorMax = {0, 0, 0};
    r.offsetMin = {x, y, 0};
    r.offsetMax = {x + w, y + h, 0};
    return o;
  }
  SceneObject& ButtonAt(const char* name, float x, float y, float w, float h) {
    SceneObject& o = Box(*canvas_, name, x, y, w, h);
    o.AddComponent<Button>();
    SceneObject& text = Box(o, "Text", 0, 0, w, h);
    text.AddComponent<Label>().text = name;
    return o;
  }
  SceneObject& Panel(const char* name, float x, float y, float w, float h) {
    SceneObject& o = Box(*canvas_, name, x, y, w, h);
    o.AddComponent<Image>().alpha = 0.9f;
    return o;
  }
  std::string Faults(std::vector<ads::PixelRect> ads = {}, int w = 1280, int h = 720, float density = 1.0f) {
    Frames(1);
    std::string all;
    for (const std::string& f : CheckLayout(render::UiLayout::Build(*engine_, w, h, density), ads, kMinControlPixels * density))
      all += f + "\n";
    return all;
  }
  SceneObject* canvas_ = nullptr;
};

TEST_F(LayoutCheckTest, AControlClearOfEverythingPasses) {
  ButtonAt("Play", 540, 300, 200, 80);
  Panel("Backdrop", 0, 0, 400, 200);  // elsewhere on screen
  EXPECT_EQ(Faults(), "");
}

TEST_F(LayoutCheckTest, APanelOverPartOfAControlIsCaught) {
  ButtonAt("Sound", 20, 540, 165, 58);
  Panel("Settings", 180, 250, 920, 420);  // its left edge runs over the Sound button
  const std::string faults = Faults();
  EXPECT_NE(faults.find("partly covered: Canvas/Sound"), std::string::npos) << faults;
  EXPECT_NE(faults.find("by Canvas/Settings"), std::string::npos) << faults;
}

TEST_F(LayoutCheckTest, ADialogHidingAControlWholeIsNotAFault) {
  ButtonAt("Play", 540, 300, 200, 80);
  Panel("Quit", 300, 200, 680, 320);
  EXPECT_EQ(Faults(), "");
}

TEST_F(LayoutCheckTest, AControlTooSmallForAThumbIsCaughtAtTheDisplaysDensity) {
  Canvas& c = *canvas_->GetComponent<Canvas>();
  c.minControlSize = 0;  // the layout does not grow it: the check must see it
  ButtonAt("Tiny", 600, 300, 40, 40);
  EXPECT_NE(Faults().find("too small for a thumb: Canvas/Tiny"), std::string::npos);
  // 60 px is a thumb at 160 dpi but not at 320 dpi, where a thumb is 88 px.
  canvas_->child(0).GetComponent<UiRect>()->offsetMax = {660, 360, 0};
  EXPECT_EQ(Faults(), "");
  EXPECT_NE(Faults({}, 1280, 720, 2.0f).find("too small for a thumb: Canvas/Tiny"), std::string::npos);
  // With the rule on, the layout itself grows the control to a thumb at that density.
  c.minControlSize = 44;
  EXPECT_EQ(Faults({}, 1280, 720, 2.0f), "");
}

TEST_F(LayoutCheckTest, AControlUnderAnAdvertIsCaught) {
  ButtonAt("Pause", 1100, 620, 160, 80);  // top right, window pixels 20..100 from the top
  const std::string faults = Faults({{960, 0, 320, 50}});
  EXPECT_NE(faults.find("covered: Canvas/Pause"), std::string::npos) << faults;
  EXPECT_NE(faults.find("under the advert at 960,0 320x50"), std::string::npos) << faults;
}

}  // namespace
}  // namespace bw
