// Presses act at the lift inside the control that was pressed: sliding off cancels, fingers
// are apart from each other and from the mouse, and a control gone since the press is nothing.
// Depends on: app PressTracker, ui Button, EngineFixture.
#include "app/PressTracker.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/UiTypes.h"
#include "support/EngineFixture.h"

namespace bw {
namespace {

using Kind = render::OverlayHit::Kind;

class PressTrackerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    test::EngineFixture::SetUp();
    RegisterUiTypes(TypeRegistry::Global());
    Scene& s = engine_->NewScene("Ui");
    // The scene owns both buttons; the fixture keeps plain pointers, which dangle once a test
    // destroys the object behind them.
    rate_ = &s.CreateObject("Rate").AddComponent<Button>();
    play_ = &s.CreateObject("Play").AddComponent<Button>();
  }
  // Sets the button alone and leaves the overlay at its default, so a button target and an overlay
  // target never compare as the same control.
  static PressTarget On(Button* b) {
    PressTarget t;
    t.button = b;
    return t;
  }
  static PressTarget OnOverlay(Kind k, int index) {
    PressTarget t;
    t.overlay = {k, index};
    return t;
  }
  Button* rate_ = nullptr;
  Button* play_ = nullptr;
  PressTracker presses_;
};

TEST_F(PressTrackerTest, ActsOnlyWhenLiftedOverWhatWasPressed) {
  struct Case {
    const char* what;
    // An empty {} in a row is a default PressTarget, meaning the pointer was over no control.
    PressTarget down, up;
    bool acts;
  } cases[] = {
      {"lifted inside the button", On(rate_), On(rate_), true},
      {"slid off onto another button", On(rate_), On(play_), false},
      {"slid off onto nothing", On(rate_), {}, false},
      {"pressed nothing, lifted on a button", {}, On(rate_), false},
      {"the share sheet's copy, lifted on it", OnOverlay(Kind::ChooserTarget, 0), OnOverlay(Kind::ChooserTarget, 0), true},
      {"the share sheet, slid to the next target", OnOverlay(Kind::ChooserTarget, 0), OnOverlay(Kind::ChooserTarget, 1), false},
      {"a banner, lifted on the game's button under it", OnOverlay(Kind::Banner, 0), On(rate_), false},
  };
  // All rows share one tracker and pointer id 3, so a press left behind by one row could leak into
  // the next.
  for (const Case& c : cases) {
    presses_.Down(3, c.down);
    const std::optional<PressTarget> act = presses_.Up(3, c.up);
    EXPECT_EQ(act.has_value(), c.acts) << c.what;
    // The second lift repeats the same target. It must be refused even after a row that did not
    // act, which shows that a refused lift also uses up the press.
    EXPECT_FALSE(presses_.Up(3, c.up)) << c.what << ": a lift is used once";
  }
}

TEST_F(PressTrackerTest, EachPointerKeepsItsOwnPress) {
  presses_.Down(1, On(rate_));
  presses_.Down(PressTracker::kMouse, On(play_));
  EXPECT_FALSE(presses_.Up(2, On(rate_))) << "another finger lifting is not this press";
  // Finger 1 pressed rate_ and lifts over play_, which the mouse is holding. With one press shared
  // between pointers this lift would act.
  EXPECT_FALSE(presses_.Up(1, On(play_)));
  const auto mouse = presses_.Up(PressTracker::kMouse, On(play_));
  ASSERT_TRUE(mouse);
  // The target holds the button through a handle, hence get() to compare it with the raw pointer.
  EXPECT_EQ(mouse->button.get(), play_);
}

TEST_F(PressTrackerTest, AButtonGoneSinceThePressDoesNotAct) {
  // The same target is used for press and lift, so a refusal can come only from the button being
  // gone and not from a mismatch.
  const PressTarget rate = On(rate_);
  presses_.Down(1, rate);
  engine_->Destroy(rate_->gameObject());
  Frames(1);
  EXPECT_FALSE(presses_.Up(1, rate)) << "the lift over where it was finds nothing to press";
  presses_.Down(1, On(play_));
  presses_.Clear();  // focus lost mid-press
  // Press and lift name the same living button, so Clear() alone explains the refusal.
  EXPECT_FALSE(presses_.Up(1, On(play_)));
}

}  // namespace
}  // namespace bw
