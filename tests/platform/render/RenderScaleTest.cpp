// The world's drawing scale: a fixed setting holds, slow frames lower the scale at once by what
// the budget asks (cost goes with pixels), fast frames raise it a step at a time, nonsense
// frame times are ignored, and the setting's text is parsed strictly.
// Depends on: render RenderScale.
#include "platform/render/RenderScale.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace bw::render {
namespace {

// Feeds one decision window of frames of `ms` each; returns whether the scale changed.
bool Window(RenderScale& s, float ms) {
  bool changed = false;
  for (int i = 0; i < s.settings().window; ++i) changed = s.AddFrame(ms) || changed;
  return changed;
}

TEST(RenderScale, FixedScaleNeverMoves) {
  RenderScale s(RenderScaleSettings{.fixed = 0.6f});
  EXPECT_FLOAT_EQ(s.scale(), 0.6f);
  EXPECT_FALSE(Window(s, 100.0f));
  EXPECT_FALSE(Window(s, 1.0f));
  EXPECT_FLOAT_EQ(s.scale(), 0.6f);
  EXPECT_FLOAT_EQ(RenderScale(RenderScaleSettings{.fixed = 0.1f}).scale(), 0.5f) << "clamped to the minimum";
}

TEST(RenderScale, SlowFramesLowerAtOnceAndFastFramesRaiseStepByStep) {
  RenderScale s;  // 60 fps budget, automatic
  const float budget = s.settings().budgetMs;
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
  // Twice the budget: half the pixels, a scale of about 0.707, rounded down to 0.70.
  EXPECT_TRUE(Window(s, 2.0f * budget));
  EXPECT_NEAR(s.scale(), 0.70f, 1e-4f);
  // Faster for it, within the budget but not well under it: the scale holds.
  EXPECT_FALSE(Window(s, 0.9f * budget));
  // Far too slow: lower, each lowering paying off, down to the minimum and never below.
  for (float ms : {10.0f, 8.0f, 6.0f, 4.0f}) Window(s, ms * budget);
  EXPECT_FLOAT_EQ(s.scale(), 0.5f);
  EXPECT_FALSE(Window(s, 2.0f * budget));
  // Fast frames: one step a window, up to 1.
  EXPECT_TRUE(Window(s, 1.0f));
  EXPECT_NEAR(s.scale(), 0.55f, 1e-4f);
  for (int i = 0; i < 20; ++i) Window(s, 1.0f);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScale, ALoweringThatDoesNotPayIsTakenBackAndHeld) {
  RenderScale s;
  const float budget = s.settings().budgetMs;
  EXPECT_TRUE(Window(s, 2.0f * budget));
  EXPECT_NEAR(s.scale(), 0.70f, 1e-4f);
  // Stretching cost as much as it saved: back to full size.
  EXPECT_TRUE(Window(s, 2.0f * budget));
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
  // While held, slow frames do not try the same lowering again.
  for (int i = 0; i < s.settings().holdWindows - 1; ++i) EXPECT_FALSE(Window(s, 2.0f * budget)) << i;
  // Then it is tried once more.
  EXPECT_TRUE(Window(s, 2.0f * budget));
  EXPECT_LT(s.scale(), 1.0f);
}

// Where drawing smaller never pays, each trial in a row waits twice as long as the one before,
// up to eight holds; a lowering that pays starts the count again.
TEST(RenderScale, LoweringsThatKeepFailingAreTriedMoreRarely) {
  RenderScale s;
  const float slow = 2.0f * s.settings().budgetMs;
  const int hold = s.settings().holdWindows;
  // Slow windows until the scale is lowered again, that window included.
  auto windowsUntilLowered = [&]() {
    int n = 1;
    while (!Window(s, slow)) ++n;
    EXPECT_LT(s.scale(), 1.0f);
    return n;
  };
  EXPECT_TRUE(Window(s, slow));  // lowered
  for (int expected : {hold, 2 * hold, 4 * hold, 8 * hold, 8 * hold}) {
    EXPECT_TRUE(Window(s, slow));  // no faster for it: taken back
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    EXPECT_EQ(windowsUntilLowered(), expected);
  }
  // This lowering pays, which starts the count again: the next one taken back is held once.
  EXPECT_FALSE(Window(s, 0.9f * s.settings().budgetMs));
  const float paid = s.scale();
  EXPECT_TRUE(Window(s, slow));  // lowered further
  EXPECT_TRUE(Window(s, slow));  // taken back to the scale that paid
  EXPECT_FLOAT_EQ(s.scale(), paid);
  EXPECT_EQ(windowsUntilLowered(), hold);
}

TEST(RenderScale, OneSlowFrameInAWindowChangesNothing) {
  RenderScale s;
  for (int i = 0; i < s.settings().window - 1; ++i) s.AddFrame(10.0f);
  EXPECT_FALSE(s.AddFrame(500.0f)) << "the median decides, not a single hitch";
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScale, NonsenseFrameTimesAreIgnored) {
  RenderScale s;
  for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(s.AddFrame(bad));
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScale, ParsesTheSetting) {
  EXPECT_FALSE(ParseRenderScale("auto").has_value());
  EXPECT_FLOAT_EQ(*ParseRenderScale("0.75"), 0.75f);
  EXPECT_FLOAT_EQ(*ParseRenderScale("1"), 1.0f);
  for (const std::string bad : {"", "0", "1.5", "-0.5", "x", "0.5x", "nan", "inf", "Auto"})
    EXPECT_THROW(ParseRenderScale(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace bw::render
