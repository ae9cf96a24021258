// Joining UI pieces into calls: overlapping pieces must keep their painting order, and pieces
// of one kind with nothing overlapping in between must share a call.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "platform/render/UiBatches.h"

namespace bw::render {
namespace {

struct In {
  int kind;
  unsigned texture;
  UiBox box;
};

// The calls as "kind:piece piece|kind:piece", a piece named by its place in the input.
std::string Plan(const std::vector<In>& in) {
  UiBatches b;
  for (std::size_t i = 0; i < in.size(); ++i) b.Add(in[i].kind, in[i].texture, i * 6, 6, in[i].box);
  std::string out;
  for (const UiBatches::Batch& batch : b.batches()) {
    if (!out.empty()) out += "|";
    out += std::to_string(batch.kind) + ":";
    for (const UiBatches::Piece& p : batch.pieces)
      out += std::to_string(p.first / 6) + (&p == &batch.pieces.back() ? "" : " ");
  }
  return out;
}

TEST(UiBatches, JoinsWhatNothingBetweenOverlaps) {
  const UiBox left{0, 0, 100, 40}, right{200, 0, 300, 40}, leftText{10, 10, 90, 30},
      rightText{210, 10, 290, 30};
  struct Case {
    const char* what;
    std::vector<In> in;
    const char* plan;
  } cases[] = {
      {"two buttons, panel then label each",
       {{1, 0, left}, {3, 7, leftText}, {1, 0, right}, {3, 7, rightText}},
       "1:0 2|3:1 3"},
      {"a panel over a label stays over it",
       {{1, 0, left}, {3, 7, leftText}, {1, 0, {50, 20, 150, 60}}},
       "1:0|3:1|1:2"},
      {"panels that only touch",
       {{1, 0, left}, {3, 7, leftText}, {1, 0, {90, 30, 150, 60}}, {3, 7, {100, 0, 200, 40}}},
       "1:0 2|3:1 3"},
      {"another texture is another call",
       {{3, 7, leftText}, {3, 8, rightText}, {3, 7, {0, 50, 10, 60}}},
       "3:0 2|3:1"},
      // Piece 3 may pass the calls it does not overlap, but not piece 1's; piece 4 then joins
      // the latest call of its kind, piece 3's.
      {"blocked further back",
       {{1, 0, {0, 0, 10, 10}},
        {2, 0, {20, 0, 30, 10}},
        {3, 0, {40, 0, 50, 10}},
        {1, 0, {25, 5, 35, 15}},
        {1, 0, {60, 0, 70, 10}}},
       "1:0|2:1|3:2|1:3 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Plan(c.in), c.plan) << c.what;
}

TEST(UiBatches, EmptyPiecesAreDropped) {
  UiBatches b;
  b.Add(1, 0, 0, 0, {0, 0, 10, 10});
  EXPECT_TRUE(b.batches().empty());
  b.Add(1, 0, 0, 6, {0, 0, 10, 10});
  b.Clear();
  EXPECT_TRUE(b.batches().empty());
}

// Random screens of overlapping pieces: whatever is joined, every overlapping pair must be
// drawn in its painting order, and every piece exactly once.
TEST(UiBatches, OverlappingPiecesAlwaysKeepTheirOrder) {
  std::mt19937 rng(20241225u);
  std::uniform_real_distribution<float> at(0.0f, 300.0f), size(1.0f, 80.0f);
  std::uniform_int_distribution<int> kind(0, 3);
  std::size_t joined = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<UiBox> boxes;
    UiBatches b;
    const int n = 2 + round % 40;
    for (int i = 0; i < n; ++i) {
      const float x = at(rng), y = at(rng);
      boxes.push_back({x, y, x + size(rng), y + size(rng)});
      const int k = kind(rng);
      b.Add(k, static_cast<unsigned>(k % 2), static_cast<std::size_t>(i), 1, boxes.back());
    }
    std::vector<int> drawnAt(boxes.size(), -1);
    int slot = 0;
    for (const UiBatches::Batch& batch : b.batches())
      for (const UiBatches::Piece& p : batch.pieces) {
        ASSERT_EQ(drawnAt[p.first], -1) << "piece " << p.first << " drawn twice";
        drawnAt[p.first] = slot++;
      }
    ASSERT_EQ(slot, n);
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (boxes[i].Overlaps(boxes[j])) {
          EXPECT_LT(drawnAt[i], drawnAt[j]) << "round " << round << ": " << i << " and " << j;
        }
    joined += static_cast<std::size_t>(n) - b.batches().size();
  }
  EXPECT_GT(joined, 0u) << "some pieces were joined at all";
}

}  // namespace
}  // namespace bw::render
