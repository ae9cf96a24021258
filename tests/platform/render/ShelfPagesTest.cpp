// Glyph pages: every placed rectangle lies inside its page, keeps the gap to every other one on
// that page, later small ones still fill room on earlier pages, and sizes that cannot be placed
// are refused.
// Depends on: ShelfPages.
#include "platform/render/ShelfPages.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace bw::render {
namespace {

TEST(ShelfPages, PlacedRectanglesStayInsideAndApart) {
  // Atlas-like sizes: widths of a few powers of two, heights of what their packer filled.
  std::mt19937 rng(31);
  const int widths[] = {128, 256, 512, 512, 1024};
  ShelfPages pages(1024, 1024, 1);
  struct Placed {
    PagePlace at;
    int w, h;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < 120; ++i) {
    const int w = widths[rng() % 5], h = 20 + static_cast<int>(rng() % 400);
    placed.push_back({pages.Place(w, h), w, h});
  }
  long area = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& a = placed[i];
    area += static_cast<long>(a.w) * a.h;
    ASSERT_GE(a.at.x, 0);
    ASSERT_GE(a.at.y, 0);
    ASSERT_LE(a.at.x + a.w, 1024) << i;
    ASSERT_LE(a.at.y + a.h, 1024) << i;
    ASSERT_LT(a.at.page, pages.pageCount());
    for (std::size_t j = 0; j < i; ++j) {
      const Placed& b = placed[j];
      if (a.at.page != b.at.page) continue;
      // Apart by at least the gap along one axis.
      const bool apart = a.at.x >= b.at.x + b.w + 1 || b.at.x >= a.at.x + a.w + 1 ||
                         a.at.y >= b.at.y + b.h + 1 || b.at.y >= a.at.y + a.h + 1;
      ASSERT_TRUE(apart) << "rectangles " << j << " and " << i << " on page " << a.at.page;
    }
  }
  // Shelves waste some room, but not most of it.
  EXPECT_LT(pages.pageCount(), 2 * area / (1024L * 1024L) + 2);
}

TEST(ShelfPages, LaterSmallRectanglesFillEarlierPages) {
  ShelfPages pages(1024, 1024, 1);
  EXPECT_EQ(pages.Place(512, 100).page, 0);
  EXPECT_EQ(pages.Place(1024, 1000).page, 1) << "too tall for what page 0 has left";
  const PagePlace small = pages.Place(500, 90);
  EXPECT_EQ(small.page, 0);
  EXPECT_EQ(small.x, 513);
  EXPECT_EQ(small.y, 0);
  const PagePlace below = pages.Place(600, 50);
  EXPECT_EQ(below.page, 0);
  EXPECT_EQ(below.y, 101) << "a new shelf under the first, past the gap";
  EXPECT_EQ(pages.Place(1024, 1024).page, 2) << "a rectangle the size of a page takes one";
}

TEST(ShelfPages, RefusesWhatCannotBePlaced) {
  ShelfPages pages(256, 128, 1);
  const int bad[][2] = {{0, 10}, {10, 0}, {-5, 10}, {257, 10}, {10, 129}};
  for (const auto& s : bad)
    EXPECT_THROW(pages.Place(s[0], s[1]), std::invalid_argument) << s[0] << "x" << s[1];
  EXPECT_EQ(pages.pageCount(), 0);
  EXPECT_THROW(ShelfPages(0, 10), std::invalid_argument);
  EXPECT_THROW(ShelfPages(10, 10, -1), std::invalid_argument);
}

}  // namespace
}  // namespace bw::render
