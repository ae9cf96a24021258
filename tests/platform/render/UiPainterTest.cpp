// UiPainter without a GL context: pixel-centre coverage, gradients and corners, triangles that
// share edges, painting order, text from single glyphs, byte order and input it must survive.
// Its likeness to the GPU's drawing is checked on a display (RendererDisplayTest).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/render/Font.h"
#include "platform/render/TestAssets.h"
#include "platform/render/UiPainter.h"

namespace bw::render {
namespace {

class UiPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    regular_ = Font::Load(testing::AssetsDir() + "/fonts/DejaVuSans.ttf");
    bold_ = Font::Load(testing::AssetsDir() + "/fonts/DejaVuSans-Bold.ttf");
  }
  // A painter over a black picture of this size.
  UiPainter Black(int w, int h, PixelOrder order = PixelOrder::Rgba) {
    UiPainter p(*regular_, *bold_, order);
    p.Begin(w, h, {0, 0, 0, 1});
    return p;
  }
  std::unique_ptr<Font> regular_, bold_;
};

// Pixels are covered by their centres and a gradient is sampled there: a 6x6 quad from (1,1)
// covers pixels 1..6, its first row a twelfth of the way from top to bottom colour, its last
// eleven twelfths. Rounded corners cut all four corners alike.
TEST_F(UiPainterTest, QuadsCoverPixelCentresWithTheirGradientAndCorners) {
  UiPainter p = Black(8, 8);
  UiDrawList list;
  UiQuad& q = list.AddQuad({1, 1, 6, 6}, {1, 0, 0, 1});
  q.colourBottom = {0, 0, 1, 1};
  p.Paint(list);
  const RgbaImage img = p.Image();
  struct Expect {
    int x, y, r, b;
  };
  const Expect expects[] = {{0, 0, 0, 0},    {1, 1, 234, 21}, {6, 1, 234, 21},
                            {6, 6, 21, 234}, {7, 7, 0, 0},    {1, 7, 0, 0}};
  for (const Expect& e : expects) {
    EXPECT_EQ(img.At(e.x, e.y)[0], e.r) << e.x << "," << e.y;
    EXPECT_EQ(img.At(e.x, e.y)[2], e.b) << e.x << "," << e.y;
    EXPECT_EQ(img.At(e.x, e.y)[3], 255);
  }

  UiPainter round = Black(20, 20);
  UiDrawList panel;
  panel.AddQuad({0, 0, 20, 20}, {1, 1, 1, 1}, 8.0f);
  round.Paint(panel);
  const RgbaImage r = round.Image();
  EXPECT_EQ(r.At(0, 0)[0], 0) << "outside the arc";
  EXPECT_EQ(r.At(10, 10)[0], 255);
  EXPECT_EQ(r.At(10, 0)[0], 255) << "the straight edge between the corners";
  const int arc = r.At(2, 2)[0];
  EXPECT_GT(arc, 0);
  EXPECT_LT(arc, 255);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(r.At(i, 1)[0], r.At(19 - i, 1)[0]) << "mirrored left to right at " << i;
    EXPECT_EQ(r.At(i, 1)[0], r.At(i, 18)[0]) << "mirrored top to bottom at " << i;
  }
}

// Triangles that share an edge paint each pixel once, even where the edge runs through pixel
// centres: a half-transparent white quad split on its diagonal, and a fan of eight triangles
// round a pixel centre, leave every pixel inside at exactly one blend over black (128), with
// neither doubled (191) nor missed (0) pixels. Pixels whose centres lie on the outline belong
// to the outline's owner, so they may be either.
TEST_F(UiPainterTest, TrianglesSharingAnEdgePaintEachPixelOnce) {
  const glm::vec4 half{1, 1, 1, 0.5f};
  struct Case {
    const char* what;
    std::vector<glm::vec2> corners;  // three per triangle
    int x0, y0, x1, y1;              // the pixels whose centres are strictly inside
  };
  std::vector<glm::vec2> fan;
  const glm::vec2 centre{8.5f, 8.5f};
  const glm::vec2 ring[8] = {{0.5f, 0.5f},   {8.5f, 0.5f},  {16.5f, 0.5f}, {16.5f, 8.5f},
                             {16.5f, 16.5f}, {8.5f, 16.5f}, {0.5f, 16.5f}, {0.5f, 8.5f}};
  for (int i = 0; i < 8; ++i) fan.insert(fan.end(), {centre, ring[i], ring[(i + 1) % 8]});
  const Case cases[] = {
      {"a quad cut on its diagonal", {{1, 1}, {17, 1}, {17, 17}, {1, 1}, {17, 17}, {1, 17}}, 1, 1, 17, 17},
      {"a fan round a pixel centre", fan, 1, 1, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiPainter p = Black(20, 20);
    UiDrawList list;
    UiTriangles tris;
    for (const glm::vec2& v : c.corners) tris.vertices.push_back({v, half});
    list.triangles.push_back(tris);
    p.Paint(list);
    const RgbaImage img = p.Image();
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const int v = img.At(x, y)[1];
        if (x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) ASSERT_EQ(v, 128) << x << "," << y;
        else if (x >= c.x0 - 1 && x <= c.x1 && y >= c.y0 - 1 && y <= c.y1)
          ASSERT_TRUE(v == 0 || v == 128) << x << "," << y;
        else ASSERT_EQ(v, 0) << x << "," << y;
      }
  }
}

// Layers go in ascending order whatever the list order; inside a layer triangles go first, then
// quads, then text.
TEST_F(UiPainterTest, LayersThenTrianglesQuadsAndText) {
  UiPainter p = Black(40, 40);
  UiDrawList list;
  list.AddQuad({0, 0, 40, 40}, {0, 0, 1, 1}, 0.0f, 1);  // blue, layer 1, listed first
  list.AddText("I", 0, 0, 40, {1, 1, 1, 1}, TextAlign::Left, true, 1);
  UiTriangles red;
  red.layer = 1;
  red.vertices = {{{0, 0}, {1, 0, 0, 1}}, {{40, 0}, {1, 0, 0, 1}}, {{0, 40}, {1, 0, 0, 1}}};
  list.triangles.push_back(red);
  list.AddQuad({0, 0, 40, 40}, {0, 1, 0, 1}, 0.0f, 0);  // green, under everything
  p.Paint(list);
  const RgbaImage img = p.Image();
  int white = 0, blue = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint8_t* px = img.At(x, y);
      EXPECT_EQ(px[1], px[0]) << "neither green nor red shows at " << x << "," << y;
      if (px[0] == 255) ++white;
      if (px[2] == 255 && px[0] == 0) ++blue;
    }
  EXPECT_GT(white, 20) << "the text is over the quad";
  EXPECT_GT(blue, 1000) << "the quad is over the triangle";
}

// Text at whole pixels and a whole size samples each glyph texel at its centre, so white text
// on black shows exactly the glyph's coverage.
TEST_F(UiPainterTest, TextShowsTheGlyphsCoverage) {
  // The top chosen so the glyph's top edge falls on a whole pixel.
  const float top = 5.0f - regular_->Place("A", 0, 0, 40, TextAlign::Left).quads.at(0).rect.y;
  const float y = top - std::floor(top);
  UiPainter p = Black(60, 60);
  UiDrawList list;
  list.AddText("A", 10, y, 40, {1, 1, 1, 1});
  p.Paint(list);
  const TextLayout layout = regular_->Place("A", 10, y, 40, TextAlign::Left);
  ASSERT_EQ(layout.quads.size(), 1u);
  const GlyphQuad& q = layout.quads[0];
  ASSERT_EQ(q.rect.x, std::floor(q.rect.x));
  ASSERT_EQ(q.rect.y, std::floor(q.rect.y));
  const GlyphBitmap g = regular_->Rasterise('A', layout.pixelSize);
  ASSERT_EQ(static_cast<float>(g.width), q.rect.w);
  const RgbaImage img = p.Image();
  long long painted = 0, glyph = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) painted += img.At(x, y)[0];
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const int c = g.coverage[static_cast<std::size_t>(y * g.width + x)];
      glyph += c;
      ASSERT_EQ(img.At(static_cast<int>(q.rect.x) + x, static_cast<int>(q.rect.y) + y)[0], c)
          << x << "," << y;
    }
  EXPECT_EQ(painted, glyph) << "nothing painted outside the glyph";
  EXPECT_GT(glyph, 0);
}

// A window's byte order swaps red and blue in the bytes only; image quads are refused, and
// nonsense coordinates or sizes paint nothing rather than writing outside the picture.
TEST_F(UiPainterTest, ByteOrderRefusalsAndNonsenseInput) {
  UiPainter bgra = Black(4, 4, PixelOrder::Bgra);
  UiDrawList red;
  red.AddQuad({0, 0, 4, 4}, {1, 0, 0, 1});
  bgra.Paint(red);
  EXPECT_EQ(bgra.pixels()[2], 255);
  EXPECT_EQ(bgra.pixels()[0], 0);
  EXPECT_EQ(bgra.Image().At(3, 3)[0], 255);

  UiDrawList withImage;
  withImage.AddQuad({0, 0, 4, 4}, {1, 1, 1, 1}).image = 1;
  EXPECT_FALSE(UiPainter::CanPaint(withImage));
  EXPECT_TRUE(UiPainter::CanPaint(red));

  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  UiPainter p = Black(8, 8);
  UiDrawList odd;
  odd.AddQuad({nan, 0, 4, 4}, {1, 1, 1, 1});
  odd.AddQuad({-1e30f, -1e30f, 1e30f, 5e29f}, {1, 1, 1, 1});
  UiTriangles tris;
  tris.vertices = {
      {{inf, 0}, {1, 1, 1, 1}}, {{0, -inf}, {1, 1, 1, 1}}, {{4, 4}, {1, 1, 1, 1}}, {{1, 1}, {1, 1, 1, 1}}};
  odd.triangles.push_back(tris);
  odd.AddText("far away", 1e9f, -1e9f, 20, {1, 1, 1, 1});
  p.Paint(odd);
  EXPECT_EQ(p.pixels().size(), 8u * 8u * 4u);
  UiPainter empty = Black(0, -3);
  EXPECT_EQ(empty.width(), 1);
  EXPECT_EQ(empty.height(), 1);
}

}  // namespace
}  // namespace bw::render
