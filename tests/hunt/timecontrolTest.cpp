// The level timer as the player reads it: the label and the visible bar count the time really
// left until the level fails, so both reach 0 in the frame the level fails.
// Depends on: HuntPlayFixture, timecontrol, FillImage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hunt/HuntPlayFixture.h"
#include "platform/ui/Graphic.h"

namespace bw::test {
namespace {

TEST(TimerCountdown, RoundsUpSoZeroShowsOnlyWhenTheTimeIsGone) {
  const struct { float in; const char* out; } cases[] = {
      {225.06f, "226"}, {24.2f, "25"}, {1.0f, "1"}, {0.01f, "1"}, {0.0f, "0"}, {-3.6f, "-4"}};
  for (const auto& c : cases) EXPECT_EQ(timecontrol::FormatCountdown(c.in), c.out) << c.in;
}

TEST(TimerCountdown, TimeUntilTheBarEmptiesFollowsItsDrain) {
  // A full bar empties when a tenth (e^-2.3) of the clock is left; an empty bar has no time.
  EXPECT_NEAR(timecontrol::TimeUntilEmpty(250.0f, 1.0f), 250.0f * (1.0f - std::exp(-2.3f)), 1e-3f);
  EXPECT_FLOAT_EQ(timecontrol::TimeUntilEmpty(100.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(timecontrol::TimeUntilEmpty(-5.0f, 1.0f), -5.0f) << "a clock below 0 never empties the bar";
}

class TimerDisplayTest : public HuntPlayFixture {
 protected:
  timecontrol& timer() { return *gm().controls->Find("Timer")->GetComponent<timecontrol>(); }
};

TEST_F(TimerDisplayTest, LabelAndBarReachZeroInTheFrameTheLevelFails) {
  StartHunt(2, 0);
  timecontrol& t = timer();
  ASSERT_TRUE(t.shownBar.alive());
  const float start = std::stof(t.leveltime->text);
  EXPECT_NEAR(start, 226.0f, 1.0f) << "a 250-second level fails about 225 s in";
  Advance(start / 2);
  EXPECT_NEAR(std::stof(t.leveltime->text) / start, 0.5f, 0.02f);
  EXPECT_NEAR(t.shownBar->fillAmount(), 0.5f, 0.02f) << "the bar agrees with the number";

  std::string before = t.leveltime->text;
  int frames = 0;
  while (timecontrol::StopLevelTime == 1 && frames < 60 * 200) {
    before = t.leveltime->text;
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(timecontrol::StopLevelTime, 0) << "the level never failed";
  EXPECT_EQ(before, "1") << "the label counted down to the last second";
  EXPECT_EQ(t.leveltime->text, "0");
  EXPECT_FLOAT_EQ(t.shownBar->fillAmount(), 0.0f);
  EXPECT_EQ(t.timeBar->fillAmount(), 0.0f) << "the drained bar still decides the moment";
}

TEST_F(TimerDisplayTest, TimesUpShowsDuringTheWaitBeforeTheFailedScreen) {
  StartHunt(2, 0);
  SceneObject* timesUp = engine_->FindObject("Canvas/TimesUp");
  ASSERT_NE(timesUp, nullptr);
  EXPECT_FALSE(timesUp->activeInHierarchy());
  gm().LvlFail();
  Frames(2);
  EXPECT_TRUE(timesUp->activeInHierarchy());
  Advance(3.1);
  EXPECT_TRUE(gm().failpanel->activeInHierarchy());
  EXPECT_FALSE(timesUp->activeInHierarchy());
}

}  // namespace
}  // namespace bw::test
