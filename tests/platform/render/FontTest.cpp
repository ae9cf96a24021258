// Font: the browser pack's cut-down fonts (src/app/web/fonts, made by tools/subset-web-fonts.sh)
// draw exactly as the shipped ones do: the same glyph atlases, bit for bit, at small, middling
// and large sizes, and the same kerning between every pair of the characters the game draws.
#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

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
