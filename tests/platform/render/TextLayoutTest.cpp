// Text measuring and layout with the shipped font: widths add up, alignment moves the quads,
// lines stack, sizes scale, and bad input is handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/TestAssets.h"

namespace bw::render {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { font_ = Font::Load(testing::AssetsDir() + "/fonts/DejaVuSans.ttf"); }
  std::unique_ptr<Font> font_;
};

float Left(const TextLayout& l) {
  float x = 1e9f;
  for (const GlyphQuad& q : l.quads) x = std::min(x, q.rect.x);
  return x;
}
float Right(const TextLayout& l) {
  float x = -1e9f;
  for (const GlyphQuad& q : l.quads) x = std::max(x, q.rect.x + q.rect.w);
  return x;
}

TEST_F(TextLayoutTest, MeasuresEmptyAndGrowsWithText) {
  EXPECT_EQ(font_->Measure("", 20.0f), glm::vec2(0.0f));
  const glm::vec2 one = font_->Measure("Hunt", 20.0f);
  const glm::vec2 two = font_->Measure("HuntHunt", 20.0f);
  EXPECT_GT(one.x, 20.0f);
  EXPECT_NEAR(two.x, 2.0f * one.x, 1.5f);  // kerning across the join may shift it a little
  EXPECT_GT(font_->Measure("WWW", 20.0f).x, font_->Measure("iii", 20.0f).x);
  EXPECT_GE(one.y, 20.0f);  // a line box is at least the pixel size
  EXPECT_LT(one.y, 30.0f);
}

TEST_F(TextLayoutTest, WidthScalesWithSizeIncludingFractionalSizes) {
  const float w10 = font_->Measure("Brackwold Ridge", 10.0f).x;
  const float w40 = font_->Measure("Brackwold Ridge", 40.0f).x;
  EXPECT_NEAR(w40 / w10, 4.0f, 0.25f);
  const float w20 = font_->Measure("Brackwold", 20.0f).x, w205 = font_->Measure("Brackwold", 20.5f).x;
  EXPECT_GT(w205, w20);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineAroundX) {
  const char* text = "Trophy Lodge";
  const float width = font_->Measure(text, 24.0f).x;
  const TextLayout left = font_->Layout(text, 100.0f, 50.0f, 24.0f, TextAlign::Left);
  const TextLayout centre = font_->Layout(text, 100.0f, 50.0f, 24.0f, TextAlign::Centre);
  const TextLayout right = font_->Layout(text, 100.0f, 50.0f, 24.0f, TextAlign::Right);
  EXPECT_NEAR(Left(left), 100.0f, 3.0f);
  EXPECT_NEAR((Left(centre) + Right(centre)) * 0.5f, 100.0f, 3.0f);
  EXPECT_NEAR(Right(right), 100.0f, 3.0f);
  EXPECT_NEAR(Left(centre) - Left(left), -width * 0.5f, 0.01f);
  // Glyphs hang below the top of the line box, above its bottom.
  for (const GlyphQuad& q : left.quads) {
    EXPECT_GE(q.rect.y, 50.0f - 1.0f);
    EXPECT_LE(q.rect.y + q.rect.h, 50.0f + left.height + 1.0f);
    EXPECT_GE(q.uvMin.x, 0.0f);
    EXPECT_LE(q.uvMax.y, 1.0f);
  }
}

TEST_F(TextLayoutTest, LinesStackAndTheWidestOneCounts) {
  const glm::vec2 single = font_->Measure("Short", 18.0f);
  const glm::vec2 multi = font_->Measure("Short\nA much longer line", 18.0f);
  EXPECT_NEAR(multi.y, 2.0f * single.y, 0.01f);
  EXPECT_NEAR(multi.x, font_->Measure("A much longer line", 18.0f).x, 0.01f);
  // Centred lines are centred one by one.
  const TextLayout l = font_->Layout("ab\nabcdef", 0.0f, 0.0f, 18.0f, TextAlign::Centre);
  EXPECT_LT(Left(l), -font_->Measure("abcdef", 18.0f).x * 0.4f);
}

TEST_F(TextLayoutTest, DecodesUtf8AndReplacesWhatItCannotDraw) {
  struct Case {
    const char* text;
    std::vector<std::uint32_t> codepoints;
  } cases[] = {
      {"A", {'A'}},
      {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},          // été
      {"\xE2\x82\xAC", {0x20AC}},                          // a euro sign (drawn as '?')
      {"a\x80z", {'a', '?', 'z'}},                         // stray continuation byte
      {"\xC3", {'?'}},                                     // truncated sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Font::DecodeUtf8(c.text), c.codepoints);
  }
  EXPECT_NEAR(font_->Measure("\xE2\x82\xAC", 20.0f).x, font_->Measure("?", 20.0f).x, 0.01f);
}

TEST_F(TextLayoutTest, AtlasesAreCachedPerPixelSize) {
  const GlyphAtlas& a = font_->Atlas(16.2f);
  const GlyphAtlas& b = font_->Atlas(15.8f);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.pixelSize, 16);
  EXPECT_NE(&font_->Atlas(32.0f), &a);
  EXPECT_EQ(font_->Atlas(500.0f).pixelSize, 160);
  EXPECT_GT(std::count_if(a.coverage.begin(), a.coverage.end(), [](std::uint8_t v) { return v > 0; }), 1000);
}

// Text placed from the metrics alone lands where the baked atlas puts it, and a glyph
// rasterised on its own is the very coverage the atlas holds for it: a CPU painting of a text
// must match the GPU's drawing of it. Every codepoint of the atlas's range, plus one the font
// maps to '?', in both shipped faces at the sizes the splash and the menus use.
TEST(FontPlacementTest, MetricsAndSingleGlyphsMatchTheBakedAtlas) {
  std::string text;
  for (int cp = GlyphAtlas::kFirstCodepoint; cp <= GlyphAtlas::kLastCodepoint; ++cp) {
    if (cp < 0x80) text += static_cast<char>(cp);
    else text += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
  }
  text += "\xE2\x82\xAC";  // no glyph in the atlas: drawn as '?'
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    for (const float size : {13.0f, 30.0f, 134.4f}) {
      SCOPED_TRACE(std::string(file) + " at " + std::to_string(size));
      // Placed first, so the metrics are read before any atlas of the size exists.
      const std::unique_ptr<Font> font = Font::Load(testing::AssetsDir() + "/fonts/" + file);
      const TextLayout placed = font->Place(text, 10.5f, 20.0f, size, TextAlign::Centre);
      const TextLayout baked = font->Layout(text, 10.5f, 20.0f, size, TextAlign::Centre);
      const GlyphAtlas& atlas = font->Atlas(size);
      ASSERT_EQ(placed.quads.size(), baked.quads.size());
      EXPECT_EQ(placed.pixelSize, baked.pixelSize);
      EXPECT_EQ(placed.width, baked.width);
      EXPECT_EQ(placed.height, baked.height);
      for (std::size_t i = 0; i < placed.quads.size(); ++i) {
        const GlyphQuad &p = placed.quads[i], &b = baked.quads[i];
        ASSERT_EQ(p.codepoint, b.codepoint);
        ASSERT_TRUE(p.rect.x == b.rect.x && p.rect.y == b.rect.y && p.rect.w == b.rect.w &&
                    p.rect.h == b.rect.h)
            << "glyph " << p.codepoint;
        EXPECT_EQ(p.uvMin, glm::vec2(0.0f));
        const GlyphBitmap g = font->Rasterise(p.codepoint, placed.pixelSize);
        const int ax = static_cast<int>(std::lround(b.uvMin.x * atlas.width));
        const int ay = static_cast<int>(std::lround(b.uvMin.y * atlas.height));
        ASSERT_EQ(g.width, static_cast<int>(std::lround(b.uvMax.x * atlas.width)) - ax)
            << "glyph " << p.codepoint;
        ASSERT_EQ(g.height, static_cast<int>(std::lround(b.uvMax.y * atlas.height)) - ay)
            << "glyph " << p.codepoint;
        for (int y = 0; y < g.height; ++y)
          for (int x = 0; x < g.width; ++x)
            ASSERT_EQ(g.coverage[static_cast<std::size_t>(y * g.width + x)],
                      atlas.coverage[static_cast<std::size_t>((ay + y) * atlas.width + ax + x)])
                << "glyph " << p.codepoint << " at " << x << "," << y;
      }
    }
  }
}

TEST(FontLoadTest, RejectsMissingFilesAndNonFonts) {
  EXPECT_THROW(Font::Load("/nonexistent/font.ttf"), std::runtime_error);
  EXPECT_THROW(Font(std::vector<std::uint8_t>(100, 7)), std::runtime_error);
  EXPECT_THROW(Font(std::vector<std::uint8_t>{}), std::runtime_error);
  // A real header whose table directory points past the end of the data.
  std::vector<std::uint8_t> cut = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0,
                                   'h', 'e', 'a', 'd', 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0x36};
  EXPECT_THROW(Font(std::move(cut)), std::runtime_error);
}

}  // namespace
}  // namespace bw::render
