// Font checks: the shipped fonts pass and read exactly as stb_truetype reads them (glyph map and
// kerning), and fonts damaged the ways that crashed stb are refused with a reason, whole or as
// a named file; a damaged file never reaches stb.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

#include "platform/render/Font.h"
#include "platform/render/FontTables.h"
#include "platform/render/TestAssets.h"

namespace bw::render {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFont(const std::string& name) {
  std::ifstream in(testing::AssetsDir() + "/fonts/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]); }
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v >> 16));
  Put16(b, at + 2, static_cast<std::uint16_t>(v));
}

// The directory record of table `tag`.
std::size_t Record(const Bytes& b, const char* tag) {
  for (std::size_t t = 0; t < U16(b, 4); ++t) {
    const std::size_t rec = 12 + t * 16;
    if (std::equal(tag, tag + 4, b.begin() + static_cast<long>(rec))) return rec;
  }
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
std::size_t Offset(const Bytes& b, const char* tag) { return U32(b, Record(b, tag) + 8); }

// Where glyph `g`'s outline starts (the font uses long 'loca' offsets when head says so).
std::size_t GlyphAt(const Bytes& b, int g) {
  const bool longLoca = U16(b, Offset(b, "head") + 50) == 1;
  const std::size_t loca = Offset(b, "loca");
  const std::size_t off = longLoca ? U32(b, loca + 4 * static_cast<std::size_t>(g)) : 2u * U16(b, loca + 2 * static_cast<std::size_t>(g));
  return Offset(b, "glyf") + off;
}

int GlyphOf(const Bytes& b, int codepoint) {
  stbtt_fontinfo info{};
  EXPECT_TRUE(stbtt_InitFont(&info, b.data(), 0));
  return stbtt_FindGlyphIndex(&info, codepoint);
}

TEST(FontTables, ShippedFontsReadAsStbReadsThem) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    SCOPED_TRACE(name);
    const Bytes font = ReadFont(name);
    const FontTables t = CheckFontTables(font);
    EXPECT_FALSE(t.KerningDamaged());
    stbtt_fontinfo info{};
    ASSERT_TRUE(stbtt_InitFont(&info, font.data(), 0));
    int kerned = 0;
    for (int a = FontTables::kFirstCodepoint; a <= FontTables::kLastCodepoint; ++a) {
      ASSERT_EQ(t.glyphOf[static_cast<std::size_t>(a - FontTables::kFirstCodepoint)], stbtt_FindGlyphIndex(&info, a)) << a;
      if (a >= 127 && a < 160) continue;  // drawn as '?'
      for (int b = FontTables::kFirstCodepoint; b <= FontTables::kLastCodepoint; ++b) {
        if (b >= 127 && b < 160) continue;
        const int want = stbtt_GetCodepointKernAdvance(&info, a, b);
        ASSERT_EQ(t.Kerning(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)), want) << a << " " << b;
        kerned += want != 0;
      }
    }
    EXPECT_GT(kerned, 100) << "the fonts do kern (AV, To, ...)";
    // Every pair of slots, the codepoints that share a glyph among them (the control range has
    // none of its own), holds what stb finds for the two glyphs; asked column by column of a
    // fresh table, so pairs are worked out in another order than above.
    const FontTables fresh = CheckFontTables(font);
    int shared = 0;
    for (std::size_t b = 0; b < FontTables::kCount; ++b) {
      shared +=
          std::count(t.glyphOf.begin(), t.glyphOf.begin() + static_cast<std::ptrdiff_t>(b), t.glyphOf[b]) > 0;
      for (std::size_t a = 0; a < FontTables::kCount; ++a)
        ASSERT_EQ(fresh.SlotKerning(a, b), stbtt_GetGlyphKernAdvance(&info, t.glyphOf[a], t.glyphOf[b]))
            << a + FontTables::kFirstCodepoint << " " << b + FontTables::kFirstCodepoint;
    }
    EXPECT_FALSE(fresh.KerningDamaged());
    EXPECT_GT(shared, 0) << "some codepoints share a glyph";
    // Outside the drawn range a character kerns as the '?' it is drawn as.
    EXPECT_EQ(t.Kerning(0x20AC, 'A'), t.Kerning('?', 'A'));
  }
}

struct Damage {
  const char* label;
  std::function<void(Bytes&)> apply;
  const char* reason;  // a part of the message
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.label; }

class FontDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(FontDamage, IsRefusedWithAReason) {
  Bytes font = ReadFont("DejaVuSans.ttf");
  GetParam().apply(font);
  try {
    CheckFontTables(font);
    FAIL() << "accepted";
  } catch (const FontError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
  }
  // The Font itself refuses it before stb sees it.
  EXPECT_THROW(Font{font}, FontError);
}

// The first composite glyph among the Latin-1 letters, and its first part's glyph-index field.
std::size_t FirstCompositePart(const Bytes& b, int& glyph) {
  for (int cp = 0xC0; cp <= 0xFF; ++cp) {
    glyph = GlyphOf(b, cp);
    const std::size_t at = GlyphAt(b, glyph);
    if (static_cast<std::int16_t>(U16(b, at)) < 0) return at + 12;
  }
  ADD_FAILURE() << "no composite glyph";
  return 0;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontDamage,
    ::testing::Values(
        Damage{"Truncated", [](Bytes& b) { b.resize(11); }, "too short"},
        Damage{"TableBeyondEnd", [](Bytes& b) { b.resize(b.size() / 2); }, "lies outside the file"},
        Damage{"PostScriptOutlines", [](Bytes& b) { std::copy_n("OTTO", 4, b.begin()); }, "PostScript"},
        Damage{"Collection", [](Bytes& b) { std::copy_n("ttcf", 4, b.begin()); }, "collections"},
        Damage{"NoLoca", [](Bytes& b) { std::copy_n("xxxx", 4, b.begin() + static_cast<long>(Record(b, "loca"))); },
               "'loca' table is missing"},
        Damage{"ShortHead", [](Bytes& b) { Put32(b, Record(b, "head") + 12, 20); }, "'head' table is too short"},
        Damage{"UnknownLocaFormat", [](Bytes& b) { Put16(b, Offset(b, "head") + 50, 7); }, "glyph location format"},
        Damage{"ZeroUnitsPerEm", [](Bytes& b) { Put16(b, Offset(b, "head") + 18, 0); }, "units per em"},
        Damage{"NoLongMetrics", [](Bytes& b) { Put16(b, Offset(b, "hhea") + 34, 0); }, "metrics count is zero"},
        Damage{"FlatLines", [](Bytes& b) { Put16(b, Offset(b, "hhea") + 4, U16(b, Offset(b, "hhea") + 6)); }, "line height"},
        Damage{"MoreGlyphsThanLocations", [](Bytes& b) { Put16(b, Offset(b, "maxp") + 4, 65535); }, "shorter than the glyph count"},
        Damage{"FewerGlyphsThanTheMapNames", [](Bytes& b) { Put16(b, Offset(b, "maxp") + 4, 20); }, "character map gives"},
        Damage{"CmapDirectoryTooLong", [](Bytes& b) { Put16(b, Offset(b, "cmap") + 2, 60000); }, "'cmap' directory"},
        Damage{"CmapFormat2",
               [](Bytes& b) {
                 const std::size_t cmap = Offset(b, "cmap");
                 for (std::size_t i = 0; i < U16(b, cmap + 2); ++i) Put16(b, cmap + U32(b, cmap + 4 + 8 * i + 4), 2);
               },
               "format 2 is not supported"},
        Damage{"CmapCountsWild",
               [](Bytes& b) {
                 const std::size_t cmap = Offset(b, "cmap");
                 for (std::size_t i = 0; i < U16(b, cmap + 2); ++i) {
                   const std::size_t sub = cmap + U32(b, cmap + 4 + 8 * i + 4);
                   if (U16(b, sub) == 4) Put16(b, sub + 6, 0xFFFE);  // segments
                   if (U16(b, sub) == 12) Put32(b, sub + 12, 0x7FFFFFFF);  // groups
                 }
               },
               "character map"},
        Damage{"GlyphBeyondGlyf",
               [](Bytes& b) {
                 const int g = GlyphOf(b, 'A');
                 const std::size_t loca = Offset(b, "loca");
                 const bool longLoca = U16(b, Offset(b, "head") + 50) == 1;
                 if (longLoca) Put32(b, loca + 4 * static_cast<std::size_t>(g) + 4, 0x7FFFFFF0);
                 else Put16(b, loca + 2 * static_cast<std::size_t>(g) + 2, 0xFFF0);
               },
               "outside the 'glyf' table"},
        Damage{"ContourCountWild", [](Bytes& b) { Put16(b, GlyphAt(b, GlyphOf(b, 'A')), 0x7000); }, "outline of glyph"},
        Damage{"PointCountWild",
               [](Bytes& b) {
                 const std::size_t at = GlyphAt(b, GlyphOf(b, 'o'));
                 const int contours = U16(b, at);
                 Put16(b, at + 10 + 2 * static_cast<std::size_t>(contours) - 2, 0xFFF0);
               },
               "outline of glyph"},
        Damage{"CompositeIncludesItself",
               [](Bytes& b) {
                 int g = 0;
                 const std::size_t part = FirstCompositePart(b, g);
                 Put16(b, part, static_cast<std::uint16_t>(g));
               },
               "includes itself"},
        Damage{"CompositeMatchesPoints",
               [](Bytes& b) {
                 int g = 0;
                 const std::size_t part = FirstCompositePart(b, g);
                 Put16(b, part - 2, static_cast<std::uint16_t>(U16(b, part - 2) & ~2u));
               },
               "matching points"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.label); });

// Fonts the fuzzer found that once crashed stb (a glyph wider than the atlas, an inverted box).
TEST(FontTables, FuzzFoundFontsAreRefused) {
  const std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path() / "damaged_fonts";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THROW(Font{font}, FontError);
    ++seen;
  }
  EXPECT_GE(seen, 2);
}

TEST(FontTables, DamagedKerningOnlyDropsTheKerning) {
  Bytes font = ReadFont("DejaVuSans.ttf");
  Put16(font, Offset(font, "GPOS") + 8, 0xFFFF);  // the lookup list far outside the file
  const FontTables t = CheckFontTables(font);
  EXPECT_TRUE(t.KerningDamaged());
  EXPECT_EQ(t.Kerning('A', 'V'), 0);
  Font f{font};
  EXPECT_GT(f.Measure("AV", 20.0f).x, 0.0f);
}

// Damage the check does not reach (in the pairs themselves) is found when text first asks for
// such a pair; from then on every pair kerns zero.
TEST(FontTables, KerningDamagedInItsPairsIsDroppedWhenFound) {
  Bytes font = ReadFont("DejaVuSans.ttf");
  // The first class-pair subtable of the first pair-adjustment lookup claims 65535 second
  // classes, so the values of every first class but the first lie past the end of the file.
  const std::size_t gpos = Offset(font, "GPOS");
  const std::size_t list = gpos + U16(font, gpos + 8);
  std::size_t subtable = 0;
  for (std::size_t i = 0; i < U16(font, list) && subtable == 0; ++i) {
    const std::size_t lookup = list + U16(font, list + 2 + 2 * i);
    if (U16(font, lookup) == 2) subtable = lookup + U16(font, lookup + 6);
  }
  ASSERT_NE(subtable, 0u);
  ASSERT_EQ(U16(font, subtable), 2) << "a class-pair subtable";
  Put16(font, subtable + 14, 0xFFFF);

  const FontTables t = CheckFontTables(font);
  ASSERT_FALSE(t.KerningDamaged()) << "the check reads no pair";
  bool found = false;
  for (std::uint32_t a = 'A'; a <= 'z' && !found; ++a)
    for (std::uint32_t b = 'A'; b <= 'z' && !found; ++b) {
      t.Kerning(a, b);
      found = t.KerningDamaged();
    }
  ASSERT_TRUE(found) << "no pair read past the end";
  for (std::uint32_t a = 'A'; a <= 'z'; ++a)
    for (std::uint32_t b = 'A'; b <= 'z'; ++b) ASSERT_EQ(t.Kerning(a, b), 0) << a << " " << b;
  Font f{font};
  EXPECT_GT(f.Measure("AVATAR Today", 20.0f).x, 0.0f);
}

TEST(FontTables, LoadNamesTheFile) {
  const std::string dir = ::testing::TempDir();
  const std::string damaged = dir + "/bw_damaged_font.ttf";
  {
    Bytes font = ReadFont("DejaVuSans.ttf");
    Put16(font, Offset(font, "hhea") + 34, 0);
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(font.data()), static_cast<long>(font.size()));
  }
  for (const auto& [path, reason] : {std::pair<std::string, std::string>{damaged, "damaged font: the horizontal metrics count is zero"},
                                     {dir, "cannot read the font: is a directory"},
                                     {dir + "/bw_no_such_font.ttf", "cannot read the font: not found"}}) {
    try {
      Font::Load(path);
      ADD_FAILURE() << "accepted " << path;
    } catch (const FontError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": " + reason);
    }
  }
  std::remove(damaged.c_str());
}

}  // namespace
}  // namespace bw::render
