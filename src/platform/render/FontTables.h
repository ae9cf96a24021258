// FontTables: checks a TrueType font before stb_truetype may read it, and reads what the game
// needs from it with bounds-checked reads of its own.
//
// stb_truetype trusts every offset and count in a font, so a damaged file makes it read and
// write outside its buffers. CheckFontTables walks, with checked reads, exactly the parts stb
// will later touch for the characters the game draws (printable ASCII and Latin-1): the table
// directory, the tables it needs (cmap, head, hhea, hmtx, loca, glyf, maxp) and their sizes, the
// glyph count, the character map lookups, the horizontal metrics, and each drawn glyph's outline
// (loca offsets inside glyf, contour and point data inside the glyph, composite glyphs without
// cycles and within depth, coordinates that fit). Anything stb would trip over refuses the font.
// Kerning is read here too, from GPOS pair adjustments or the kern table as stb would, so stb's
// own unchecked kerning lookups are never used; damaged kerning data only drops the kerning.
// Depends on: the standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace bw::render {

// A font that is damaged or not a TrueType font; what() gives the reason.
struct FontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct FontTables {
  static constexpr int kFirstCodepoint = 32;
  static constexpr int kLastCodepoint = 255;
  static constexpr int kCount = kLastCodepoint - kFirstCodepoint + 1;

  int numGlyphs = 0;
  // The glyph of each codepoint from kFirstCodepoint on, as stb_truetype's lookup finds it.
  std::array<int, kCount> glyphOf{};
  // Horizontal kerning in font units between two codepoints, kCount * kCount entries (first *
  // kCount + second); all zero when the font has none or its kerning data is damaged.
  std::vector<std::int16_t> kerning;
  bool kerningDamaged = false;

  int Kerning(std::uint32_t first, std::uint32_t second) const;
};

// Throws FontError naming what is wrong.
FontTables CheckFontTables(std::span<const std::uint8_t> font);

}  // namespace bw::render
