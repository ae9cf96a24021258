// Checked reading of a TrueType font's tables. Each walk below follows the reads stb_truetype
// makes for the same question (the same offsets, in the same order, with the same integer
// widths), so that when a walk finishes inside the file, stb's own reads do too.
// Depends on: FontTables.h.
#include "platform/render/FontTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace bw::render {

namespace {

// Big-endian reads that throw FontError instead of reading outside the data. `stage` names
// what was being read, for the message.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> d) : d_(d) {}
  std::uint64_t size() const { return d_.size(); }
  bool Has(std::uint64_t at, std::uint64_t n) const { return at <= d_.size() && n <= d_.size() - at; }
  void Need(std::uint64_t at, std::uint64_t n) const {
    if (!Has(at, n)) throw FontError(stage + " lies outside the file");
  }
  std::uint8_t U8(std::uint64_t at) const {
    Need(at, 1);
    return d_[at];
  }
  std::int8_t S8(std::uint64_t at) const { return static_cast<std::int8_t>(U8(at)); }
  std::uint16_t U16(std::uint64_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>((d_[at] << 8) | d_[at + 1]);
  }
  std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const {
    Need(at, 4);
    return (std::uint32_t{d_[at]} << 24) | (std::uint32_t{d_[at + 1]} << 16) | (std::uint32_t{d_[at + 2]} << 8) | d_[at + 3];
  }
  std::string stage = "the font";

 private:
  std::span<const std::uint8_t> d_;
};

struct Table {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// Composite glyphs may nest this deep; real fonts use one or two levels.
constexpr int kMaxCompositeDepth = 8;
// What one drawn glyph may cost stb: outline calls (a composite calls once per component, all
// the way down) and vertices. Real glyphs stay below a few hundred of each.
constexpr std::uint64_t kMaxGlyphCalls = 4096;
constexpr std::uint64_t kMaxGlyphVertices = 1u << 18;
// Vertex coordinates are 16-bit; a transformed composite must stay inside with room for the
// rounding of stb's float arithmetic.
constexpr double kMaxCoordinate = 32000.0;
// A glyph's box may be at most this many line heights wide or high; real ones are about one.
// It keeps every glyph inside the atlas the font is baked into (see Font::Atlas).
constexpr int kMaxGlyphLines = 4;

std::string Tag(std::uint32_t t) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((t >> shift) & 0xFF);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

constexpr std::uint32_t MakeTag(const char (&s)[5]) {
  return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
         (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// Kerning lookups, reading as stb_truetype reads. Reads outside `k` throw FontError.
// The record holding `glyph` in a table of sorted glyph ranges (format 2 of coverage and class
// tables: a count at +2, then records of first glyph, last glyph and value from +4), or 0.
std::uint64_t FindRange(const Bytes& k, std::uint64_t table, int glyph) {
  std::int32_t l = 0, r = k.U16(table + 2) - 1;
  while (l <= r) {
    const std::int32_t m = (l + r) >> 1;
    const std::uint64_t rec = table + 4 + 6u * static_cast<std::uint32_t>(m);
    if (glyph < k.U16(rec)) r = m - 1;
    else if (glyph > k.U16(rec + 2)) l = m + 1;
    else return rec;
  }
  return 0;
}

std::int32_t CoverageIndex(const Bytes& k, std::uint64_t ct, int glyph) {
  const int format = k.U16(ct);
  if (format == 1) {
    std::int32_t l = 0, r = k.U16(ct + 2) - 1;
    while (l <= r) {
      const std::int32_t m = (l + r) >> 1;
      const int id = k.U16(ct + 4 + 2u * static_cast<std::uint32_t>(m));
      if (glyph < id) r = m - 1;
      else if (glyph > id) l = m + 1;
      else return m;
    }
  } else if (format == 2) {
    if (const std::uint64_t rec = FindRange(k, ct, glyph)) return k.U16(rec + 4) + glyph - k.U16(rec);
  }
  return -1;
}

std::int32_t GlyphClass(const Bytes& k, std::uint64_t cd, int glyph) {
  const int format = k.U16(cd);
  if (format == 1) {
    const int start = k.U16(cd + 2), count = k.U16(cd + 4);
    if (glyph >= start && glyph < start + count)
      return k.U16(cd + 6 + 2u * static_cast<std::uint32_t>(glyph - start));
    return 0;
  }
  if (format == 2) {
    const std::uint64_t rec = FindRange(k, cd, glyph);
    return rec ? k.U16(rec + 4) : 0;
  }
  return -1;
}

void PairSubtables(const Bytes& k, std::uint64_t gpos, int g1, std::vector<KernSubtable>& out) {
  if (k.U16(gpos) != 1 || k.U16(gpos + 2) != 0) return;
  const std::uint64_t list = gpos + k.U16(gpos + 8);
  const int lookups = k.U16(list);
  for (int i = 0; i < lookups; ++i) {
    const std::uint64_t lookup = list + k.U16(list + 2 + 2u * static_cast<std::uint32_t>(i));
    const int type = k.U16(lookup), subtables = k.U16(lookup + 4);
    if (type != 2) continue;
    for (int s = 0; s < subtables; ++s) {
      const std::uint64_t table = lookup + k.U16(lookup + 6 + 2u * static_cast<std::uint32_t>(s));
      k.U16(table);  // the format, read before the coverage as stb does
      const std::int32_t ci = CoverageIndex(k, table + k.U16(table + 2), g1);
      if (ci != -1) out.push_back({table, ci});
    }
  }
}

int GposAdvance(const Bytes& k, std::span<const KernSubtable> subtables, int g1, int g2) {
  for (const KernSubtable& st : subtables) {
    const std::uint64_t t = st.table;
    const int format = k.U16(t);
    if (format != 1 && format != 2) return 0;
    const int vf1 = k.U16(t + 4), vf2 = k.U16(t + 6);
    if (vf1 != 4 || vf2 != 0) return 0;
    if (format == 1) {
      const int pairSets = k.U16(t + 8);
      const std::uint64_t pairs = t + k.U16(t + 10 + 2u * static_cast<std::uint32_t>(st.coverageIndex));
      const int count = k.U16(pairs);
      if (st.coverageIndex >= pairSets) return 0;
      std::int32_t l = 0, r = count - 1;
      while (l <= r) {
        const std::int32_t m = (l + r) >> 1;
        const std::uint64_t pv = pairs + 2 + 4u * static_cast<std::uint32_t>(m);
        const int second = k.U16(pv);
        if (g2 < second) r = m - 1;
        else if (g2 > second) l = m + 1;
        else return k.S16(pv + 2);
      }
      continue;  // not in this pair set: stb goes on to the next subtable
    }
    const std::int32_t c1 = GlyphClass(k, t + k.U16(t + 8), g1);
    const std::int32_t c2 = GlyphClass(k, t + k.U16(t + 10), g2);
    const int class1Count = k.U16(t + 12), class2Count = k.U16(t + 14);
    if (c1 < 0 || c1 >= class1Count) return 0;
    if (c2 < 0 || c2 >= class2Count) return 0;
    return k.S16(t + 16 + 2u * static_cast<std::uint64_t>(c1) * static_cast<std::uint64_t>(class2Count) +
                 2u * static_cast<std::uint64_t>(c2));
  }
  return 0;
}

int KernAdvance(const Bytes& k, std::uint64_t kern, int g1, int g2) {
  if (k.U16(kern + 2) < 1) return 0;
  if (k.U16(kern + 8) != 1) return 0;
  std::int32_t l = 0, r = k.U16(kern + 10) - 1;
  const std::uint32_t needle = static_cast<std::uint32_t>(g1) << 16 | static_cast<std::uint32_t>(g2);
  while (l <= r) {
    const std::int32_t m = (l + r) >> 1;
    const std::uint32_t straw = k.U32(kern + 18 + 6u * static_cast<std::uint32_t>(m));
    if (needle < straw) r = m - 1;
    else if (needle > straw) l = m + 1;
    else return k.S16(kern + 22 + 6u * static_cast<std::uint32_t>(m));
  }
  return 0;
}

class Checker {
 public:
  explicit Checker(std::span<const std::uint8_t> font) : font_(font), b_(font) {}

  FontTables Run() {
    Directory();
    Metrics();
    const std::uint32_t indexMap = CharacterMap();
    FontTables out;
    out.numGlyphs = numGlyphs_;
    for (int i = 0; i < FontTables::kCount; ++i) {
      const int cp = FontTables::kFirstCodepoint + i;
      cm_.stage = "the character map entry of U+" + Hex(cp);
      const std::int64_t g = Lookup(indexMap, cp);
      if (g < 0 || g >= numGlyphs_)
        throw FontError("the character map gives U+" + Hex(cp) + " glyph " + std::to_string(g) + " of " +
                        std::to_string(numGlyphs_));
      out.glyphOf[static_cast<std::size_t>(i)] = static_cast<int>(g);
    }
    // Glyph 0 stands in for characters the font lacks, so it is drawn too.
    std::set<int> drawn(out.glyphOf.begin(), out.glyphOf.end());
    drawn.insert(0);
    for (int g : drawn) {
      const GlyphCost c = Glyph(g, 0);
      if (c.calls > kMaxGlyphCalls || c.vertices > kMaxGlyphVertices)
        throw FontError("glyph " + std::to_string(g) + " is too complex to draw");
    }
    Kerning(out);
    return out;
  }

 private:
  static std::string Hex(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
  }

  void Directory() {
    if (b_.size() < 12) throw FontError("too short for a font");
    const std::uint32_t version = b_.U32(0);
    if (version == MakeTag("OTTO")) throw FontError("PostScript (CFF) outlines are not supported, only TrueType");
    if (version == MakeTag("ttcf")) throw FontError("font collections are not supported");
    if (version != 0x00010000u && version != MakeTag("true")) throw FontError("not a TrueType font");
    const std::uint32_t count = b_.U16(4);
    if (count == 0) throw FontError("the table directory is empty");
    b_.stage = "the table directory";
    b_.Need(12, std::uint64_t{count} * 16);
    directoryEnd_ = 12 + std::uint64_t{count} * 16;
    for (std::uint32_t t = 0; t < count; ++t) {
      const std::uint64_t rec = 12 + std::uint64_t{t} * 16;
      const std::uint32_t tag = b_.U32(rec);
      const Table table{b_.U32(rec + 8), b_.U32(rec + 12)};
      if (!b_.Has(table.offset, table.length)) throw FontError("table '" + Tag(tag) + "' lies outside the file");
      tables_.emplace(tag, table);  // the first of equal tags wins, as in stb's search
    }
  }

  Table Need(const char (&name)[5], std::uint32_t minLength) {
    auto it = tables_.find(MakeTag(name));
    if (it == tables_.end()) throw FontError(std::string("the '") + name + "' table is missing");
    // stb takes offset 0 for a missing table, and nothing may overlap the directory.
    if (it->second.offset < directoryEnd_) throw FontError(std::string("the '") + name + "' table overlaps the table directory");
    if (it->second.length < minLength)
      throw FontError(std::string("the '") + name + "' table is too short (" + std::to_string(it->second.length) + " bytes)");
    return it->second;
  }

  std::optional<Table> Optional(const char (&name)[5]) const {
    auto it = tables_.find(MakeTag(name));
    if (it == tables_.end() || it->second.offset == 0) return std::nullopt;
    return it->second;
  }

  void Metrics() {
    const Table head = Need("head", 54);
    const Table maxp = Need("maxp", 6);
    const Table hhea = Need("hhea", 36);
    hmtx_ = Need("hmtx", 4);
    loca_ = Need("loca", 4);
    glyf_ = Need("glyf", 0);
    cmap_ = Need("cmap", 4);

    const int unitsPerEm = b_.U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) throw FontError("units per em " + std::to_string(unitsPerEm) + " is out of range");
    locaFormat_ = b_.U16(head.offset + 50);
    if (locaFormat_ > 1) throw FontError("unknown glyph location format " + std::to_string(locaFormat_));
    numGlyphs_ = b_.U16(maxp.offset + 4);
    if (numGlyphs_ == 0) throw FontError("the font has no glyphs");

    const int ascent = b_.S16(hhea.offset + 4), descent = b_.S16(hhea.offset + 6);
    if (ascent - descent < 1) throw FontError("the line height (ascent minus descent) is not positive");
    lineHeight_ = ascent - descent;
    numLongMetrics_ = b_.U16(hhea.offset + 34);
    if (numLongMetrics_ == 0) throw FontError("the horizontal metrics count is zero");
    const std::uint64_t longs = std::min(numLongMetrics_, numGlyphs_);
    const std::uint64_t shorts = numGlyphs_ > numLongMetrics_ ? numGlyphs_ - numLongMetrics_ : 0;
    if (std::uint64_t{hmtx_.length} < 4 * longs + 2 * shorts) throw FontError("the 'hmtx' table is shorter than the glyph count needs");
    const std::uint64_t entry = locaFormat_ == 0 ? 2 : 4;
    if (std::uint64_t{loca_.length} < entry * (static_cast<std::uint64_t>(numGlyphs_) + 1))
      throw FontError("the 'loca' table is shorter than the glyph count needs");
  }

  // The subtable stb_truetype picks: the last Unicode one in the list.
  std::uint32_t CharacterMap() {
    // Lookups read only inside the 'cmap' table, so wild counts in it are caught here.
    cm_ = Bytes(font_.first(std::uint64_t{cmap_.offset} + cmap_.length));
    b_.stage = "the character map directory";
    const std::uint32_t count = b_.U16(cmap_.offset + 2);
    if (std::uint64_t{cmap_.length} < 4 + 8 * std::uint64_t{count}) throw FontError("the 'cmap' directory is longer than its table");
    std::uint32_t indexMap = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t rec = cmap_.offset + 4 + 8 * i;
      const int platform = b_.U16(rec), encoding = b_.U16(rec + 2);
      if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
        indexMap = cmap_.offset + b_.U32(rec + 4);  // 32-bit arithmetic, as stb's
    }
    if (indexMap == 0) throw FontError("the font has no Unicode character map");
    cm_.stage = "the character map";
    const int format = cm_.U16(indexMap);
    if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
      throw FontError("character map format " + std::to_string(format) + " is not supported");
    return indexMap;
  }

  std::int64_t Lookup(std::uint32_t im, int cp) {
    const int format = cm_.U16(im);
    if (format == 0) {
      const std::int32_t bytes = cm_.U16(im + 2);
      if (cp < bytes - 6) return cm_.U8(std::uint64_t{im} + 6 + static_cast<std::uint64_t>(cp));
      return 0;
    }
    if (format == 6) {
      const std::uint32_t first = cm_.U16(im + 6), count = cm_.U16(im + 8);
      const auto c = static_cast<std::uint32_t>(cp);
      if (c >= first && c < first + count) return cm_.U16(std::uint64_t{im} + 10 + std::uint64_t{c - first} * 2);
      return 0;
    }
    if (format == 4) {
      const std::uint16_t segcount = cm_.U16(im + 6) >> 1;
      std::uint16_t searchRange = cm_.U16(im + 8) >> 1;
      std::uint16_t entrySelector = cm_.U16(im + 10);
      const std::uint16_t rangeShift = cm_.U16(im + 12) >> 1;
      const std::uint32_t endCount = im + 14;
      std::uint32_t search = endCount;
      if (cp >= cm_.U16(std::uint64_t{search} + rangeShift * 2u)) search += rangeShift * 2u;
      search -= 2;
      while (entrySelector) {
        searchRange >>= 1;
        const std::uint16_t end = cm_.U16(std::uint64_t{search} + searchRange * 2u);
        if (cp > end) search += searchRange * 2u;
        --entrySelector;
      }
      search += 2;
      const auto item = static_cast<std::uint16_t>((search - endCount) >> 1);
      const std::uint64_t base = std::uint64_t{im} + 14;
      const std::uint16_t start = cm_.U16(base + segcount * 2u + 2 + 2u * item);
      const std::uint16_t last = cm_.U16(std::uint64_t{endCount} + 2u * item);
      if (cp < start || cp > last) return 0;
      const std::uint16_t offset = cm_.U16(base + segcount * 6u + 2 + 2u * item);
      if (offset == 0) return static_cast<std::uint16_t>(cp + cm_.S16(base + segcount * 4u + 2 + 2u * item));
      return cm_.U16(std::uint64_t{offset} + static_cast<std::uint64_t>(cp - start) * 2 + base + segcount * 6u + 2 + 2u * item);
    }
    // Formats 12 and 13: groups of (first, last, glyph), searched by halves.
    const std::uint32_t groups = cm_.U32(std::uint64_t{im} + 12);
    std::int64_t low = 0, high = static_cast<std::int32_t>(groups);
    while (low < high) {
      const std::int64_t mid = low + ((high - low) >> 1);
      const std::uint64_t at = std::uint64_t{im} + 16 + static_cast<std::uint64_t>(mid) * 12;
      const std::uint32_t startChar = cm_.U32(at), endChar = cm_.U32(at + 4);
      if (static_cast<std::uint32_t>(cp) < startChar) {
        high = mid;
      } else if (static_cast<std::uint32_t>(cp) > endChar) {
        low = mid + 1;
      } else {
        const std::uint32_t startGlyph = cm_.U32(at + 8);
        // stb returns these as an int: a value past 2^31 turns negative and is refused.
        const std::uint32_t g = format == 12 ? startGlyph + static_cast<std::uint32_t>(cp) - startChar : startGlyph;
        return static_cast<std::int32_t>(g);
      }
    }
    return 0;
  }

  struct GlyphCost {
    double bound = 0;             // largest |coordinate| of its vertices
    std::uint64_t vertices = 0;   // vertices stb makes for it
    std::uint64_t calls = 1;      // outline calls, itself included
  };

  GlyphCost Glyph(int g, int depth) {
    if (g >= numGlyphs_) return {};  // stb finds no outline for it and draws nothing
    if (auto it = done_.find(g); it != done_.end()) return it->second;
    if (!onPath_.insert(g).second) throw FontError("composite glyph " + std::to_string(g) + " includes itself");
    if (depth > kMaxCompositeDepth) throw FontError("composite glyphs nest more than " + std::to_string(kMaxCompositeDepth) + " deep");
    const std::string name = "glyph " + std::to_string(g);
    b_.stage = "the location of " + name;
    std::uint64_t from, to;
    if (locaFormat_ == 0) {
      from = std::uint64_t{b_.U16(loca_.offset + std::uint64_t{2} * g)} * 2;
      to = std::uint64_t{b_.U16(loca_.offset + std::uint64_t{2} * g + 2)} * 2;
    } else {
      from = b_.U32(loca_.offset + std::uint64_t{4} * g);
      to = b_.U32(loca_.offset + std::uint64_t{4} * g + 4);
    }
    if (from > to || to > glyf_.length) throw FontError("the location of " + name + " lies outside the 'glyf' table");
    GlyphCost cost;
    if (from < to) {
      if (to - from < 10) throw FontError(name + " is shorter than its header");
      // Reads of the outline must stay inside the glyph's own bytes.
      const std::uint64_t start = glyf_.offset + from, end = glyf_.offset + to;
      Bytes glyph(std::span<const std::uint8_t>(data(), end));
      glyph.stage = "the outline of " + name;
      const std::int16_t contours = glyph.S16(start);
      // The drawn bitmap's size comes from this box: an inverted one would be negative, and one
      // far larger than a line would not fit the atlas (stb's packer does not check the width).
      const int w = glyph.S16(start + 6) - glyph.S16(start + 2), h = glyph.S16(start + 8) - glyph.S16(start + 4);
      if (w < 0 || h < 0) throw FontError("the bounding box of " + name + " is inverted");
      if (w > kMaxGlyphLines * lineHeight_ || h > kMaxGlyphLines * lineHeight_)
        throw FontError("the bounding box of " + name + " is more than " + std::to_string(kMaxGlyphLines) + " lines high or wide");
      if (contours > 0) cost = Simple(glyph, start, contours, name);
      else if (contours < 0) cost = Composite(glyph, start, depth, name);
    }
    onPath_.erase(g);
    done_.emplace(g, cost);
    return cost;
  }

  const std::uint8_t* data() const { return font_.data(); }

  GlyphCost Simple(const Bytes& b, std::uint64_t g, int contours, const std::string& name) {
    const std::uint64_t endPts = g + 10;
    const std::uint16_t ins = b.U16(g + 10 + 2u * contours);
    std::uint64_t p = g + 10 + 2u * contours + 2 + ins;
    const int n = 1 + b.U16(endPts + 2u * contours - 2);
    const int m = n + 2 * contours;
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(n));
    std::uint8_t flag = 0, repeat = 0;
    for (int i = 0; i < n; ++i) {
      if (repeat == 0) {
        flag = b.U8(p++);
        if (flag & 8) repeat = b.U8(p++);
      } else {
        --repeat;
      }
      flags[static_cast<std::size_t>(i)] = flag;
    }
    double bound = 0;
    for (int axis = 0; axis < 2; ++axis) {
      const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
      std::int32_t v = 0;
      for (int i = 0; i < n; ++i) {
        const std::uint8_t f = flags[static_cast<std::size_t>(i)];
        if (f & shortBit) {
          const std::int16_t d = b.U8(p++);
          v += (f & sameBit) ? d : -d;
        } else if (!(f & sameBit)) {
          v += b.S16(p);
          p += 2;
        }
        bound = std::max(bound, std::fabs(static_cast<double>(static_cast<std::int16_t>(v))));
      }
    }
    // The contour walk, counting the vertices stb writes into its array of m and checking the
    // point after a contour's off-curve start exists.
    std::int64_t written = 0;
    int nextMove = 0, j = 0;
    bool wasOff = false, startOff = false;
    auto close = [&] { written += startOff ? (wasOff ? 2 : 1) : 1; };
    for (int i = 0; i < n; ++i) {
      const std::uint8_t f = flags[static_cast<std::size_t>(i)];
      if (nextMove == i) {
        // More contour starts than contours (end points out of order) would make stb write
        // over points it has not read yet.
        if (j >= contours) throw FontError(name + " has contour end points out of order");
        if (i != 0) close();
        startOff = !(f & 1);
        if (startOff) {
          if (i + 1 >= n) throw FontError(name + " ends in a contour of one off-curve point");
          if (flags[static_cast<std::size_t>(i) + 1] & 1) ++i;
        }
        ++written;
        wasOff = false;
        nextMove = 1 + b.U16(endPts + 2u * static_cast<unsigned>(j));
        ++j;
      } else if (!(f & 1)) {
        if (wasOff) ++written;
        wasOff = true;
      } else {
        ++written;
        wasOff = false;
      }
    }
    close();
    if (written > m) throw FontError(name + " has more contour starts than contours");
    return {bound, static_cast<std::uint64_t>(written), 1};
  }

  GlyphCost Composite(const Bytes& b, std::uint64_t g, int depth, const std::string& name) {
    GlyphCost cost;
    std::uint64_t p = g + 10;
    bool more = true;
    while (more) {
      const std::uint16_t flags = b.U16(p), part = b.U16(p + 2);
      p += 4;
      double dx = 0, dy = 0;
      if (!(flags & 2)) throw FontError(name + " places a part by matching points, which is not supported");
      if (flags & 1) {
        dx = b.S16(p), dy = b.S16(p + 2);
        p += 4;
      } else {
        dx = b.S8(p), dy = b.S8(p + 1);
        p += 2;
      }
      double a = 1, bb = 0, c = 0, d = 1;
      if (flags & (1 << 3)) {
        a = d = b.S16(p) / 16384.0;
        p += 2;
      } else if (flags & (1 << 6)) {
        a = b.S16(p) / 16384.0;
        d = b.S16(p + 2) / 16384.0;
        p += 4;
      } else if (flags & (1 << 7)) {
        a = b.S16(p) / 16384.0;
        bb = b.S16(p + 2) / 16384.0;
        c = b.S16(p + 4) / 16384.0;
        d = b.S16(p + 6) / 16384.0;
        p += 8;
      }
      const GlyphCost child = Glyph(part, depth + 1);
      b_.stage = "the outline of " + name;
      cost.calls += child.calls;
      if (child.vertices > 0) {
        const double sx = std::sqrt(a * a + bb * bb), sy = std::sqrt(c * c + d * d);
        const double x = sx * ((std::fabs(a) + std::fabs(c)) * child.bound + std::fabs(dx));
        const double y = sy * ((std::fabs(bb) + std::fabs(d)) * child.bound + std::fabs(dy));
        if (x > kMaxCoordinate || y > kMaxCoordinate) throw FontError(name + " moves a part outside the coordinate range");
        cost.bound = std::max({cost.bound, x, y});
        cost.vertices += child.vertices;
      }
      if (cost.calls > kMaxGlyphCalls || cost.vertices > kMaxGlyphVertices) throw FontError(name + " is too complex to draw");
      more = flags & (1 << 5);
    }
    return cost;
  }

  // Kerning as stb_truetype finds it: GPOS pair adjustments when the font has a GPOS table,
  // otherwise the first kern subtable. Only what every pair needs is read here (for GPOS the
  // subtables covering each first glyph); the pairs are looked up when first asked for, since
  // the fonts are read before the first frame and text uses a few hundred of the 50,000.
  // Reads outside the file drop the kerning.
  void Kerning(FontTables& out) {
    // Many codepoints share a glyph (every one the font lacks is glyph 0), and a pair depends
    // only on its glyphs: each glyph is looked up at the first codepoint that shows it.
    constexpr std::size_t n = FontTables::kCount;
    for (std::size_t i = 0; i < n; ++i) {
      out.canonical[i] = static_cast<std::uint8_t>(i);
      for (std::size_t j = 0; j < i; ++j)
        if (out.glyphOf[j] == out.glyphOf[i]) {
          out.canonical[i] = static_cast<std::uint8_t>(j);
          break;
        }
    }
    const auto gpos = Optional("GPOS");
    const auto kern = Optional("kern");
    if (!gpos && !kern) return;
    const Table& kt = gpos ? *gpos : *kern;
    out.kernBytes = font_.first(std::uint64_t{kt.offset} + kt.length);
    out.kernOffset = kt.offset;
    out.kernSource = gpos ? FontTables::KernSource::Gpos : FontTables::KernSource::Kern;
    if (!gpos) return;
    Bytes k(out.kernBytes);
    k.stage = "the GPOS kerning";
    try {
      for (std::size_t i = 0; i < n; ++i) {
        out.kernRows[i] = static_cast<std::uint32_t>(out.kernSubtables.size());
        if (out.canonical[i] == i) PairSubtables(k, gpos->offset, out.glyphOf[i], out.kernSubtables);
      }
      out.kernRows[n] = static_cast<std::uint32_t>(out.kernSubtables.size());
    } catch (const FontError&) {
      out.DropKerning();
    }
  }

  std::span<const std::uint8_t> font_;
  Bytes b_;
  Bytes cm_{std::span<const std::uint8_t>()};
  std::map<std::uint32_t, Table> tables_;
  std::uint64_t directoryEnd_ = 0;
  Table hmtx_, loca_, glyf_, cmap_;
  int locaFormat_ = 0;
  int numGlyphs_ = 0;
  int numLongMetrics_ = 0;
  int lineHeight_ = 1;
  std::map<int, GlyphCost> done_;
  std::set<int> onPath_;
};

// The codepoint a character is drawn as: the same rule as GlyphAtlas::Glyph.
std::size_t Slot(std::uint32_t cp) {
  if (cp < static_cast<std::uint32_t>(FontTables::kFirstCodepoint) || cp > static_cast<std::uint32_t>(FontTables::kLastCodepoint) ||
      (cp >= 127 && cp < 160))
    cp = '?';
  return cp - FontTables::kFirstCodepoint;
}

}  // namespace

int FontTables::Kerning(std::uint32_t first, std::uint32_t second) const {
  return SlotKerning(Slot(first), Slot(second));
}

int FontTables::SlotKerning(std::size_t first, std::size_t second) const {
  if (first >= static_cast<std::size_t>(kCount) || second >= static_cast<std::size_t>(kCount))
    throw std::out_of_range("FontTables::SlotKerning: slot outside the drawn range");
  if (kernSource == KernSource::None || kerningDamaged_) return 0;
  const std::size_t a = canonical[first], b = canonical[second];
  std::vector<std::int32_t>& row = rows_[a];
  if (row.empty()) row.assign(static_cast<std::size_t>(kCount), kUnknown);
  std::int32_t& pair = row[b];
  if (pair == kUnknown) {
    try {
      pair = Lookup(a, b);
    } catch (const FontError&) {
      DropKerning();
      return 0;
    }
  }
  return pair;
}

int FontTables::Lookup(std::size_t first, std::size_t second) const {
  Bytes k(kernBytes);
  const int g1 = glyphOf[first], g2 = glyphOf[second];
  if (kernSource == KernSource::Kern) {
    k.stage = "the kern table";
    return KernAdvance(k, kernOffset, g1, g2);
  }
  k.stage = "the GPOS kerning";
  const std::span<const KernSubtable> rows(kernSubtables);
  return GposAdvance(k, rows.subspan(kernRows[first], kernRows[first + 1] - kernRows[first]), g1, g2);
}

void FontTables::DropKerning() const {
  kerningDamaged_ = true;
  for (std::vector<std::int32_t>& row : rows_) std::vector<std::int32_t>().swap(row);
}

FontTables CheckFontTables(std::span<const std::uint8_t> font) {
  return Checker(font).Run();
}

}  // namespace bw::render
