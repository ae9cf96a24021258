// Font: a TrueType face read with stb_truetype, with one glyph atlas per pixel size and text
// measuring and layout (alignment, line breaks). An atlas is packed whole when its size is first
// laid out, but a glyph is rasterised into its slot only when text first draws it. CPU only;
// UiRenderer uploads the atlases. Measuring and placing text need only the glyphs' metrics, which are read
// without baking an atlas, and one glyph's coverage can be rasterised on its own (UiPainter). Covers
// printable ASCII and Latin-1; other characters show as '?'. A font is checked (FontTables.h)
// before stb_truetype reads any of it, so a damaged file is refused with a message instead of
// crashing the game.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/FontTables.h"
#include "platform/render/UiDrawList.h"

namespace bw::render {

struct GlyphInfo {
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};
  glm::vec2 offset{0.0f};  // from the pen position on the baseline to the quad's top-left
  glm::vec2 size{0.0f};    // quad size in pixels
  float advance = 0.0f;
};

// A byte bitmap whose memory is left unset when made, for an owner that clears it itself: a
// vector's resize sets or constructs each byte in a loop, which the browser build's
// size-optimised code runs a byte at a time (Font clears its atlases eight bytes a step).
class CoverageBitmap {
 public:
  CoverageBitmap() = default;
  explicit CoverageBitmap(std::size_t size) : bytes_(new std::uint8_t[size]), size_(size) {}
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + size_; }
  std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  friend bool operator==(const CoverageBitmap& a, const CoverageBitmap& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

// Where one glyph lies in its atlas's bitmap, in pixels, and whether it has been rasterised.
struct GlyphSlot {
  enum State : std::uint8_t { kEmpty, kFilled, kFailed };
  int x = 0, y = 0, width = 0, height = 0;
  int glyph = 0;  // the font's own glyph index
  State state = kEmpty;
};

// One packed size: a single-channel coverage bitmap and the glyphs in it. The layout (every
// glyph's slot, uv and metrics) is fixed when the atlas is packed; the bitmap starts cleared and
// gains each glyph's coverage when it is first drawn (Font::Layout) or all at once (Font::Atlas).
struct GlyphAtlas {
  int pixelSize = 0;
  int width = 0, height = 0;
  CoverageBitmap coverage;                              // width * height, cleared
  float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  // in pixels, descent negative
  std::vector<GlyphInfo> glyphs;  // index = codepoint - kFirstCodepoint
  std::vector<GlyphSlot> slots;   // as glyphs; none in an atlas of metrics alone (Font::Metrics)
  // The slots rasterised so far, in the order they were, so that whoever copies the bitmap
  // elsewhere (UiRenderer) can take only what is new since it last looked.
  std::vector<std::uint16_t> filled;

  static constexpr int kFirstCodepoint = 32;
  static constexpr int kLastCodepoint = 255;
  const GlyphInfo& Glyph(std::uint32_t codepoint) const;
  float LineHeight() const { return ascent - descent + lineGap; }
};

struct GlyphQuad {
  UiRect rect;  // screen pixels
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // in the atlas; zero when placed without one
  std::uint32_t codepoint = 0;         // the one drawn ('?' for what the font cannot draw)
};

// One glyph's coverage as baked into an atlas of its pixel size: `width` x `height` bytes, rows
// top first, covering the glyph's quad at that size (GlyphInfo::size).
struct GlyphBitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0.0f;   // widest line
  float height = 0.0f;  // line count times line height
  int pixelSize = 0;    // which atlas the quads refer to
};

class Font {
 public:
  // Throws FontError (a std::runtime_error) naming the file when it cannot be read, is not a
  // TrueType font or is damaged. The constructor throws FontError with the reason alone.
  static std::unique_ptr<Font> Load(const std::string& path);
  explicit Font(std::vector<std::uint8_t> ttfBytes);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Sizes are rounded to whole pixels and clamped to 6..160 so the atlas cache stays small.
  // The atlas of that size with every glyph rasterised.
  const GlyphAtlas& Atlas(float size);
  // The same atlas with only the glyphs laid out so far rasterised: what drawing text needs.
  const GlyphAtlas& Packed(float size);
  // The atlas of that size without its coverage (no uv, no bitmap): the glyphs' offsets, sizes
  // and advances and the line metrics, equal to the baked atlas's, at a small share of its cost.
  // The baked atlas itself once there is one. References stay valid for the font's life.
  const GlyphAtlas& Metrics(float size);
  glm::vec2 Measure(std::string_view utf8, float size);
  // Glyph quads with their places in the atlas of that size, whose glyphs the quads show are
  // rasterised first. A glyph that cannot be rasterised draws as '?' from then on.
  TextLayout Layout(std::string_view utf8, float x, float y, float size, TextAlign align);
  // The same quads without an atlas: uv stay zero, so only the rectangles and codepoints count.
  TextLayout Place(std::string_view utf8, float x, float y, float size, TextAlign align);
  // A glyph of the atlas of `pixelSize` (a TextLayout's), exactly as the atlas holds it.
  GlyphBitmap Rasterise(std::uint32_t codepoint, int pixelSize);

  static std::vector<std::uint32_t> DecodeUtf8(std::string_view utf8);

 private:
  struct Face;
  GlyphAtlas& PackedAtlas(int pixelSize);
  void Fill(GlyphAtlas& atlas, std::size_t slot);
  TextLayout LayoutWith(const GlyphAtlas& atlas, std::string_view utf8, float x, float y, float size,
                        TextAlign align);
  std::unique_ptr<Face> face_;
  std::map<int, GlyphAtlas> atlases_;
  std::map<int, GlyphAtlas> metrics_;
};

}  // namespace bw::render
