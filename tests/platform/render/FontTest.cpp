// Font: glyphs rasterised into their atlas as text first draws them give, once all are there,
// the very atlas that packing and rasterising every glyph in one go gives; and the browser
// pack's cut-down fonts (src/app/web/fonts, made by tools/subset-web-fonts.sh) draw exactly as
// the shipped ones do: the same glyph atlases, bit for bit, at small, middling and large sizes,
// and the same kerning between every pair of the characters the game draws.
#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>
#include <string>

// Declarations only: Font.cpp compiles the library.
#include <stb/stb_truetype.h>

#include "platform/engine/RegularFile.h"
#include "platform/render/FontTables.h"
#include "platform/render/TestAssets.h"

namespace bw::render {
namespace {

// Beside the assets folder in the source tree.
std::string WebFontsDir() {
  return (std::filesystem::path(testing::AssetsDir()) / "../src/app/web/fonts").lexically_normal().string();
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
  const std::string text = ReadRegularFile(path, 32u << 20);
  return {text.begin(), text.end()};
}

void ExpectSameAtlas(const GlyphAtlas& shipped, const GlyphAtlas& web, const std::string& what) {
  ASSERT_EQ(shipped.width, web.width) << what;
  ASSERT_EQ(shipped.height, web.height) << what;
  EXPECT_EQ(shipped.ascent, web.ascent) << what;
  EXPECT_EQ(shipped.descent, web.descent) << what;
  EXPECT_EQ(shipped.lineGap, web.lineGap) << what;
  ASSERT_EQ(shipped.glyphs.size(), web.glyphs.size()) << what;
  for (std::size_t i = 0; i < shipped.glyphs.size(); ++i) {
    const GlyphInfo& a = shipped.glyphs[i];
    const GlyphInfo& b = web.glyphs[i];
    const std::string glyph = what + ", codepoint " + std::to_string(i + GlyphAtlas::kFirstCodepoint);
    EXPECT_EQ(a.uvMin, b.uvMin) << glyph;
    EXPECT_EQ(a.uvMax, b.uvMax) << glyph;
    EXPECT_EQ(a.offset, b.offset) << glyph;
    EXPECT_EQ(a.size, b.size) << glyph;
    EXPECT_EQ(a.advance, b.advance) << glyph;
  }
  EXPECT_TRUE(shipped.coverage == web.coverage) << what << ": the atlases' pixels differ";
}

// Every glyph of the atlas's range packed and rasterised in one call at `px`, into a bitmap of
// the given size, straight from the library: the reference the atlases are held to.
struct OneShotAtlas {
  bool fits = false;
  std::vector<std::uint8_t> coverage;
  std::vector<stbtt_packedchar> chars;
};

OneShotAtlas BakeAtOnce(const std::vector<std::uint8_t>& ttf, int px, int width, int height) {
  OneShotAtlas out;
  constexpr int kCount = GlyphAtlas::kLastCodepoint - GlyphAtlas::kFirstCodepoint + 1;
  out.coverage.assign(static_cast<std::size_t>(width) * height, 0);
  out.chars.resize(kCount);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, out.coverage.data(), width, height, 0, 1, nullptr)) return out;
  out.fits = stbtt_PackFontRange(&pc, ttf.data(), 0, static_cast<float>(px), GlyphAtlas::kFirstCodepoint,
                                 kCount, out.chars.data()) != 0;
  stbtt_PackEnd(&pc);
  return out;
}

// The atlas's codepoints as UTF-8, in an order of their own: a layout must not care which
// glyph came first.
std::string Scrambled(int stride) {
  std::string text;
  constexpr int kCount = GlyphAtlas::kLastCodepoint - GlyphAtlas::kFirstCodepoint + 1;
  for (int k = 0; k < kCount; ++k) {
    const int cp = GlyphAtlas::kFirstCodepoint + (k * stride) % kCount;
    if (cp < 0x80) text += static_cast<char>(cp);
    else text += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
  }
  return text;
}

TEST(Font, GlyphsRasterisedWhenDrawnAddUpToTheOneShotAtlas) {
  const std::string text = Scrambled(97);
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    const std::vector<std::uint8_t> bytes = Bytes(testing::AssetsDir() + "/fonts/" + name);
    Font font(bytes);
    for (int px = 6; px <= 160; ++px) {
      const std::string what = std::string(name) + " at " + std::to_string(px) + " px";
      const GlyphAtlas& packed = font.Packed(static_cast<float>(px));
      ASSERT_TRUE(packed.filled.empty()) << what;
      // Drawn a piece at a time, as screens draw their texts; Atlas then adds what no text
      // draws (the control codepoints' slot).
      for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.size(), at + 40);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        font.Layout(std::string_view(text).substr(at, end - at), 0.0f, 0.0f, static_cast<float>(px),
                    TextAlign::Left);
        at = end;
      }
      const GlyphAtlas& atlas = font.Atlas(static_cast<float>(px));
      ASSERT_EQ(&atlas, &packed) << what;
      const OneShotAtlas once = BakeAtOnce(bytes, px, atlas.width, atlas.height);
      ASSERT_TRUE(once.fits) << what;
      for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
        const GlyphInfo& g = atlas.glyphs[i];
        const stbtt_packedchar& c = once.chars[i];
        const std::string glyph = what + ", codepoint " + std::to_string(i + GlyphAtlas::kFirstCodepoint);
        ASSERT_EQ(g.uvMin,
                  glm::vec2(static_cast<float>(c.x0) / atlas.width, static_cast<float>(c.y0) / atlas.height))
            << glyph;
        ASSERT_EQ(g.uvMax,
                  glm::vec2(static_cast<float>(c.x1) / atlas.width, static_cast<float>(c.y1) / atlas.height))
            << glyph;
        ASSERT_EQ(g.offset, glm::vec2(c.xoff, c.yoff)) << glyph;
        ASSERT_EQ(g.size, glm::vec2(c.xoff2 - c.xoff, c.yoff2 - c.yoff)) << glyph;
        ASSERT_EQ(g.advance, c.xadvance) << glyph;
      }
      ASSERT_TRUE(atlas.coverage.size() == once.coverage.size() &&
                  std::equal(atlas.coverage.begin(), atlas.coverage.end(), once.coverage.begin()))
          << what << ": the pixels differ";
    }
  }
}

// A text rasterises the glyphs it shows and nothing else: the splash's title at its size.
TEST(Font, LayoutRasterisesOnlyTheGlyphsItShows) {
  Font font(Bytes(testing::AssetsDir() + "/fonts/DejaVuSans-Bold.ttf"));
  const GlyphAtlas& atlas = font.Packed(84.0f);
  EXPECT_TRUE(
      std::all_of(atlas.coverage.begin(), atlas.coverage.end(), [](std::uint8_t v) { return v == 0; }));
  font.Layout("BRACKWOLD", 0.0f, 0.0f, 84.0f, TextAlign::Centre);
  const std::set<int> shown = {'A', 'B', 'C', 'D', 'K', 'L', 'O', 'R', 'W'};
  std::set<int> filled;
  for (const std::uint16_t i : atlas.filled) filled.insert(i + GlyphAtlas::kFirstCodepoint);
  EXPECT_EQ(filled, shown);
  EXPECT_EQ(atlas.filled.size(), shown.size()) << "a glyph rasterised twice";
  // Coverage only inside the shown glyphs' slots.
  for (int y = 0; y < atlas.height; ++y)
    for (int x = 0; x < atlas.width; ++x) {
      if (atlas.coverage[static_cast<std::size_t>(y) * atlas.width + x] == 0) continue;
      const bool inside = std::any_of(shown.begin(), shown.end(), [&](int cp) {
        const GlyphSlot& s = atlas.slots[static_cast<std::size_t>(cp - GlyphAtlas::kFirstCodepoint)];
        return x >= s.x && x < s.x + s.width && y >= s.y && y < s.y + s.height;
      });
      ASSERT_TRUE(inside) << "coverage outside the shown glyphs at " << x << "," << y;
    }
  // Drawing it again rasterises nothing more; measuring never rasterises.
  font.Layout("BOLD", 0.0f, 0.0f, 84.0f, TextAlign::Left);
  font.Measure("xyz", 84.0f);
  EXPECT_EQ(atlas.filled.size(), shown.size());
}

TEST(Font, WebFontsDrawAsTheShippedOnes) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    SCOPED_TRACE(name);
    const std::string shippedPath = testing::AssetsDir() + "/fonts/" + name;
    const std::string webPath = WebFontsDir() + "/" + name;
    const std::vector<std::uint8_t> shippedBytes = Bytes(shippedPath);
    const std::vector<std::uint8_t> webBytes = Bytes(webPath);
    // Not the same file under another name: the cut font is the small one the page downloads.
    EXPECT_LT(webBytes.size() * 4, shippedBytes.size());

    const FontTables shippedTables = CheckFontTables(std::span<const std::uint8_t>(shippedBytes));
    const FontTables webTables = CheckFontTables(std::span<const std::uint8_t>(webBytes));
    for (std::size_t a = 0; a < FontTables::kCount; ++a)
      for (std::size_t b = 0; b < FontTables::kCount; ++b)
        ASSERT_EQ(shippedTables.SlotKerning(a, b), webTables.SlotKerning(a, b))
            << "the kerning differs at " << a + FontTables::kFirstCodepoint << " "
            << b + FontTables::kFirstCodepoint;
    EXPECT_FALSE(webTables.KerningDamaged());
    // The shipped fonts do kern (so the comparison above compares something).
    EXPECT_NE(shippedTables.Kerning('A', 'V'), 0);

    Font shipped(shippedBytes);
    Font web(webBytes);
    for (int px : {6, 11, 16, 23, 32, 48, 72, 160}) {
      ExpectSameAtlas(shipped.Atlas(static_cast<float>(px)), web.Atlas(static_cast<float>(px)),
                      std::string(name) + " at " + std::to_string(px) + " px");
    }
  }
}

}  // namespace
}  // namespace bw::render
