// Tests of banner sizes and where each position puts a banner on the screen.
#include "platform/ads/AdPosition.h"

#include <gtest/gtest.h>

namespace bw::ads {
namespace {

// PlaceAd is checked as a plain calculation from format, position and screen size to a pixel
// rectangle, with y counted down from the top edge, after the format sizes it builds on are
// pinned.
TEST(AdSizeTest, FormatsHaveTheirStandardSizes) {
  EXPECT_EQ(Width(AdSize::Banner), 320);
  EXPECT_EQ(Height(AdSize::Banner), 50);
  EXPECT_EQ(Width(AdSize::MediumRectangle), 300);
  EXPECT_EQ(Height(AdSize::MediumRectangle), 250);
}

struct PlacementCase {
  AdSize size;
  AdPosition position;
  int screenW, screenH;
  // Left, top, width and height.
  PixelRect expected;
};

TEST(AdPositionTest, EachPositionHugsItsEdgesAndTopIsCentred) {
  // Top centres by halving the spare width and rounding down: (1280 - 320) / 2 = 480, and 961 / 2
  // is also 480. Right and bottom edges subtract the ad's size, so the rectangle on 800x600 starts
  // at 800 - 300 = 500 and 600 - 250 = 350.
  const PlacementCase cases[] = {
      {AdSize::Banner, AdPosition::Top, 1280, 720, {480, 0, 320, 50}},
      {AdSize::Banner, AdPosition::Top, 1281, 720, {480, 0, 320, 50}},  // odd spare pixel goes right
      {AdSize::Banner, AdPosition::TopLeft, 1280, 720, {0, 0, 320, 50}},
      {AdSize::Banner, AdPosition::TopRight, 1280, 720, {960, 0, 320, 50}},
      {AdSize::Banner, AdPosition::BottomLeft, 1280, 720, {0, 670, 320, 50}},
      {AdSize::Banner, AdPosition::BottomRight, 1280, 720, {960, 670, 320, 50}},
      {AdSize::MediumRectangle, AdPosition::Top, 800, 600, {250, 0, 300, 250}},
      {AdSize::MediumRectangle, AdPosition::BottomRight, 800, 600, {500, 350, 300, 250}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceAd(c.size, c.position, c.screenW, c.screenH), c.expected)
        << "position " << static_cast<int>(c.position) << " on " << c.screenW << "x" << c.screenH;
  }
}

}  // namespace
}  // namespace bw::ads
