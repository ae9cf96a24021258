// Notices: one message a channel (a repost replaces), transient ones leave on the unscaled
// clock after their duration, sticky ones stay until cleared or replaced.
// Depends on: ui Notices.
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/Notices.h"

namespace bw {
namespace {

std::vector<std::string> Texts() {
  std::vector<std::string> out;
  for (const Notice& n : Notices::Visible()) out.push_back(n.text);
  return out;
}

class NoticesTest : public ::testing::Test {
 protected:
  void SetUp() override { Notices::ResetForTesting(); }
  void TearDown() override { Notices::ResetForTesting(); }
};

TEST_F(NoticesTest, RepostOnAChannelReplacesAndMovesToNewest) {
  Notices::Show("copy", "Copied", 2.0);
  Notices::ShowSticky("net", "You are offline");
  Notices::Show("copy", "Copied again", 2.0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"You are offline", "Copied again"}));
  EXPECT_EQ(Notices::TextOn("copy"), "Copied again");
  EXPECT_EQ(Notices::TextOn("none"), "");
}

TEST_F(NoticesTest, TransientLeavesAfterItsDurationStickyStaysUntilCleared) {
  Notices::AdvanceClock(10.0);
  Notices::Show("copy", "Copied", 1.5);
  Notices::ShowSticky("net", "You are offline");
  Notices::AdvanceClock(11.5);  // exactly at its end it is still on screen for this frame
  EXPECT_EQ(Texts().size(), 2u);
  Notices::AdvanceClock(11.6);
  EXPECT_EQ(Texts(), std::vector<std::string>{"You are offline"});
  Notices::AdvanceClock(1.0e6);
  EXPECT_EQ(Texts(), std::vector<std::string>{"You are offline"});
  Notices::Clear("net");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(NoticesTest, ReplacingAStickyWithATransientLetsItExpire) {
  Notices::ShowSticky("save", "Progress could not be saved: disk full");
  Notices::Show("save", "Progress saved", 1.0);
  Notices::AdvanceClock(2.0);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(NoticesTest, NonsenseDurationsStillShowForTheCurrentFrame) {
  Notices::AdvanceClock(5.0);
  Notices::Show("a", "A", -3.0);
  Notices::Show("b", "B", std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Texts().size(), 2u);
  Notices::AdvanceClock(5.02);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(NoticesTest, TheClockNeverRunsBackwards) {
  Notices::AdvanceClock(5.0);
  Notices::Show("a", "A", 1.0);
  Notices::AdvanceClock(0.0);  // a second engine starting at 0 must not stretch the notice
  Notices::AdvanceClock(6.5);
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace bw
