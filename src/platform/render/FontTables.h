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
// Each pair is looked up when text first needs it, not all 224 x 224 at start-up.
// Depends on: the standard library only.
#pragma once

#include <array>
#include <climits>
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

// A pair-adjustment subtable of GPOS that covers a first glyph, in lookup order.
struct KernSubtable {
  std::uint64_t table = 0;
  std::int32_t coverageIndex = 0;
};

// What CheckFontTables read. Kerning pairs are worked out when first asked for, from the font's
// bytes, which therefore must outlive the tables (Font keeps both). Asking is not safe from two
// threads at once.
struct FontTables {
  static constexpr int kFirstCodepoint = 32;
  static constexpr int kLastCodepoint = 255;
  static constexpr int kCount = kLastCodepoint - kFirstCodepoint + 1;

  int numGlyphs = 0;
  // The glyph of each codepoint from kFirstCodepoint on, as stb_truetype's lookup finds it.
  std::array<int, kCount> glyphOf{};

  // Horizontal kerning in font units between two codepoints; zero when the font has none or
  // its kerning data is damaged.
  int Kerning(std::uint32_t first, std::uint32_t second) const;
  // The same for two slots of the drawn range (codepoint - kFirstCodepoint), each below kCount.
  int SlotKerning(std::size_t first, std::size_t second) const;
  // Damaged kerning data found so far: the header and lookup lists are read by the check, the
  // pairs themselves when first asked for. From then on every pair kerns zero.
  bool KerningDamaged() const { return kerningDamaged_; }

  // Filled by CheckFontTables.
  enum class KernSource { None, Gpos, Kern };
  std::span<const std::uint8_t> kernBytes;  // the font up to the end of the kerning table
  KernSource kernSource = KernSource::None;
  std::uint64_t kernOffset = 0;
  // Codepoints that show the same glyph kern alike: each slot's first slot with its glyph.
  std::array<std::uint8_t, kCount> canonical{};
  // GPOS: the subtables covering each slot's glyph, kernRows[slot] to kernRows[slot + 1].
  std::vector<KernSubtable> kernSubtables;
  std::array<std::uint32_t, kCount + 1> kernRows{};
  // Marks the kerning damaged: every pair kerns zero from then on.
  void DropKerning() const;

 private:
  int Lookup(std::size_t first, std::size_t second) const;
  // Pairs of canonical slots worked out so far, a row per first slot made when first asked
  // for (text uses few first characters): kUnknown until then.
  static constexpr std::int32_t kUnknown = INT32_MIN;
  mutable std::array<std::vector<std::int32_t>, kCount> rows_;
  mutable bool kerningDamaged_ = false;
};

// Throws FontError naming what is wrong.
FontTables CheckFontTables(std::span<const std::uint8_t> font);

}  // namespace bw::render
