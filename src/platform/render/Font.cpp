// The single place that compiles stb_truetype. Glyphs are packed with the library's rectangle
// packer at each requested pixel size; kerning comes from the font's own tables.
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "platform/engine/RegularFile.h"
#include "platform/render/FontTables.h"

namespace bw::render {
namespace {
// Sets `n` bytes to `value`. The browser build's size-optimised C library sets memory one byte
// at a time, which made clearing a glyph atlas cost milliseconds before the first frame, and
// stb clears two scanline buffers for every row of every glyph; there this writes eight bytes a
// step, and the attribute keeps the compiler from turning the
// loop back into a call of that memset.
#if defined(__EMSCRIPTEN__)
__attribute__((no_builtin("memset")))
#endif
void* FillBytes(void* to, int value, std::size_t n) {
#if defined(__EMSCRIPTEN__)
  auto* p = static_cast<unsigned char*>(to);
  const auto byte = static_cast<unsigned char>(value);
  for (; n > 0 && reinterpret_cast<std::uintptr_t>(p) % 8 != 0; --n) *p++ = byte;
  const std::uint64_t word = 0x0101010101010101ull * byte;
  for (; n >= 8; n -= 8, p += 8) *reinterpret_cast<std::uint64_t*>(p) = word;
  for (; n > 0; --n) *p++ = byte;
  return to;
#else
  return std::memset(to, value, n);
#endif
}
}  // namespace
}  // namespace bw::render

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_memcpy(to, from, n) std::memcpy(to, from, n)
#define STBTT_memset(to, value, n) ::bw::render::FillBytes(to, value, n)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace bw::render {

struct Font::Face {
  std::vector<std::uint8_t> bytes;
  stbtt_fontinfo info{};
  FontTables tables;
};

const GlyphInfo& GlyphAtlas::Glyph(std::uint32_t cp) const {
  if (cp < static_cast<std::uint32_t>(kFirstCodepoint) ||
      cp > static_cast<std::uint32_t>(kLastCodepoint) || (cp >= 127 && cp < 160)) {
    cp = '?';
  }
  // A glyph found unusable when it was to be rasterised draws as '?' from then on.
  if (!slots.empty() && slots.at(cp - kFirstCodepoint).state == GlyphSlot::kFailed) cp = '?';
  return glyphs.at(cp - kFirstCodepoint);
}

namespace {
// The largest font file read; the game's own are below 1 MB.
constexpr std::size_t kMaxFontBytes = 32u << 20;

int PixelSize(float requested) { return std::clamp(static_cast<int>(std::lround(requested)), 6, 160); }

// What the font draws for a codepoint of the atlas's range, as GlyphAtlas::Glyph maps it.
std::uint32_t Drawn(std::uint32_t cp) {
  if (cp < static_cast<std::uint32_t>(GlyphAtlas::kFirstCodepoint) ||
      cp > static_cast<std::uint32_t>(GlyphAtlas::kLastCodepoint) || (cp >= 127 && cp < 160)) {
    return '?';
  }
  return cp;
}

// The line metrics of one size, in pixels; the measuring and the baked atlas must agree on them.
// Returns the size's scale.
float SetLineMetrics(const stbtt_fontinfo& info, int px, GlyphAtlas& atlas) {
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  atlas.ascent = ascent * scale;
  atlas.descent = descent * scale;
  atlas.lineGap = gap * scale;
  return scale;
}
}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::string text;
  try {
    text = ReadRegularFile(path, kMaxFontBytes);
  } catch (const FileReadError& e) {
    throw FontError(path + ": cannot read the font: " + e.what());
  }
  try {
    // Copied through byte pointers, which the library copies as a block, not element by element.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return std::make_unique<Font>(std::vector<std::uint8_t>(bytes, bytes + text.size()));
  } catch (const FontError& e) {
    throw FontError(path + ": damaged font: " + e.what());
  }
}

Font::Font(std::vector<std::uint8_t> ttfBytes) : face_(std::make_unique<Face>()) {
  face_->bytes = std::move(ttfBytes);
  // stb_truetype trusts its input: only a font whose tables passed the checks reaches it.
  face_->tables = CheckFontTables(std::span<const std::uint8_t>(face_->bytes));
  if (!stbtt_InitFont(&face_->info, face_->bytes.data(), 0)) throw FontError("not a TrueType font");
  // Kerning comes from the checked tables; stb's own kerning lookups are never asked.
  face_->info.kern = 0;
  face_->info.gpos = 0;
}

Font::~Font() = default;

const GlyphAtlas& Font::Metrics(float requested) {
  const int px = PixelSize(requested);
  if (auto baked = atlases_.find(px); baked != atlases_.end()) return baked->second;
  if (auto found = metrics_.find(px); found != metrics_.end()) return found->second;
  // What stb's packer records for each glyph with one pixel of padding and no oversampling:
  // the bitmap box at the size's scale gives the offset and the quad, the advance is scaled.
  // A codepoint the font lacks gets the font's missing glyph, as the packer gives it.
  constexpr int kCount = GlyphAtlas::kLastCodepoint - GlyphAtlas::kFirstCodepoint + 1;
  GlyphAtlas m;
  m.pixelSize = px;
  const float scale = SetLineMetrics(face_->info, px, m);
  m.glyphs.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    const int glyph = stbtt_FindGlyphIndex(&face_->info, GlyphAtlas::kFirstCodepoint + i);
    int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &lsb);
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    GlyphInfo& g = m.glyphs[static_cast<std::size_t>(i)];
    g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
    g.size = {static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    g.advance = scale * advance;
  }
  return metrics_.emplace(px, std::move(m)).first->second;
}

GlyphBitmap Font::Rasterise(std::uint32_t codepoint, int pixelSize) {
  const int px = PixelSize(static_cast<float>(pixelSize));
  const float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
  const int glyph = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(Drawn(codepoint)));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  GlyphBitmap out;
  // The same bound as a baked atlas keeps (see Atlas): the checked fonts stay far below it.
  if (x1 - x0 + 2 > 4096 || y1 - y0 + 2 > 4096)
    throw std::runtime_error("Font: a glyph is larger than an atlas");
  out.width = std::max(0, x1 - x0);
  out.height = std::max(0, y1 - y0);
  out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  if (!out.coverage.empty())
    stbtt_MakeGlyphBitmapSubpixel(&face_->info, out.coverage.data(), out.width, out.height, out.width, scale,
                                  scale, 0.0f, 0.0f, glyph);
  return out;
}

const GlyphAtlas& Font::Atlas(float requested) {
  GlyphAtlas& atlas = PackedAtlas(PixelSize(requested));
  for (std::size_t i = 0; i < atlas.slots.size(); ++i) Fill(atlas, i);
  return atlas;
}

const GlyphAtlas& Font::Packed(float requested) { return PackedAtlas(PixelSize(requested)); }

GlyphAtlas& Font::PackedAtlas(int px) {
  auto found = atlases_.find(px);
  if (found != atlases_.end()) return found->second;

  constexpr int kCount = GlyphAtlas::kLastCodepoint - GlyphAtlas::kFirstCodepoint + 1;
  GlyphAtlas atlas;
  atlas.pixelSize = px;
  // Roughly px*px per glyph with padding; start square and double the height until all fit.
  int side = 128;
  while (side * side < kCount * (px + 2) * (px + 2)) side *= 2;
  atlas.width = side;
  atlas.height = side / 2;
  const float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
  // stb's packer places a glyph wider than the atlas anyway and draws past its end; the font
  // checks keep glyphs far smaller, and this keeps the promise whatever the font.
  for (int cp = GlyphAtlas::kFirstCodepoint; cp <= GlyphAtlas::kLastCodepoint; ++cp) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&face_->info, cp, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    if (x1 - x0 + 2 > atlas.width || y1 - y0 + 2 > 4096)
      throw std::runtime_error("Font: a glyph is larger than an atlas");
  }
  // Packing needs no bitmap, so the atlas is packed at the first height all glyphs fit and its
  // glyphs are rasterised later, each when first drawn, into the slot the packer gave it: the
  // pixels are those of packing and rasterising in one go.
  stbtt_pack_range range{};
  range.font_size = static_cast<float>(px);
  range.first_unicode_codepoint_in_range = GlyphAtlas::kFirstCodepoint;
  range.num_chars = kCount;
  std::vector<stbrp_rect> rects(kCount);
  for (;;) {
    stbtt_pack_context pc;
    // No bitmap: the packer would clear one it is given, and the atlas is cleared below.
    if (!stbtt_PackBegin(&pc, nullptr, atlas.width, atlas.height, 0, 1, nullptr)) {
      throw std::runtime_error("Font: could not start packing glyphs");
    }
    const int n = stbtt_PackFontRangesGatherRects(&pc, &face_->info, &range, 1, rects.data());
    stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
    stbtt_PackEnd(&pc);
    const bool fits =
        std::all_of(rects.begin(), rects.begin() + n, [](const stbrp_rect& r) { return r.was_packed != 0; });
    if (fits) break;
    if (atlas.height >= 4096) throw std::runtime_error("Font: glyphs do not fit in an atlas");
    atlas.height *= 2;
  }
  atlas.coverage = CoverageBitmap(static_cast<std::size_t>(atlas.width) * atlas.height);
  FillBytes(atlas.coverage.data(), 0, atlas.coverage.size());

  // Each glyph's place and metrics as stb's packer records them when it rasterises (one pixel
  // of padding on the left and top, no oversampling). A codepoint the font lacks shows the
  // font's missing glyph, which only the first such codepoint is given room for.
  SetLineMetrics(face_->info, px, atlas);
  atlas.glyphs.resize(kCount);
  atlas.slots.resize(kCount);
  atlas.filled.reserve(kCount);
  int missing = -1;
  for (int i = 0; i < kCount; ++i) {
    const stbrp_rect& r = rects[static_cast<std::size_t>(i)];
    GlyphInfo& g = atlas.glyphs[static_cast<std::size_t>(i)];
    GlyphSlot& s = atlas.slots[static_cast<std::size_t>(i)];
    if (r.w == 0 || r.h == 0) {
      if (missing >= 0) {
        g = atlas.glyphs[static_cast<std::size_t>(missing)];
        s = atlas.slots[static_cast<std::size_t>(missing)];
      }
      continue;
    }
    const int glyph = stbtt_FindGlyphIndex(&face_->info, GlyphAtlas::kFirstCodepoint + i);
    if (glyph == 0) missing = i;
    int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &lsb);
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    s.x = r.x + 1;
    s.y = r.y + 1;
    s.width = r.w - 1;
    s.height = r.h - 1;
    s.glyph = glyph;
    // The packer keeps 16-bit places; these are what it would record.
    const auto left = static_cast<std::int16_t>(s.x), top = static_cast<std::int16_t>(s.y);
    const auto right = static_cast<std::int16_t>(s.x + s.width),
               bottom = static_cast<std::int16_t>(s.y + s.height);
    g.uvMin = {static_cast<float>(left) / atlas.width, static_cast<float>(top) / atlas.height};
    g.uvMax = {static_cast<float>(right) / atlas.width, static_cast<float>(bottom) / atlas.height};
    g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
    g.size = {static_cast<float>(s.width), static_cast<float>(s.height)};
    g.advance = scale * advance;
  }
  return atlases_.emplace(px, std::move(atlas)).first->second;
}

void Font::Fill(GlyphAtlas& atlas, std::size_t i) {
  GlyphSlot& s = atlas.slots.at(i);
  if (s.state != GlyphSlot::kEmpty) return;
  const float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(atlas.pixelSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face_->info, s.glyph, scale, scale, &x0, &y0, &x1, &y1);
  // The slot was packed for exactly this box; a glyph that no longer agrees with it is never
  // drawn past it, and text shows the fallback in its place.
  if (x1 - x0 != s.width || y1 - y0 != s.height || s.x < 0 || s.y < 0 || s.x + s.width > atlas.width ||
      s.y + s.height > atlas.height) {
    s.state = GlyphSlot::kFailed;
    return;
  }
  if (s.width > 0 && s.height > 0) {
    stbtt_MakeGlyphBitmapSubpixel(&face_->info,
                                  atlas.coverage.data() + static_cast<std::size_t>(s.y) * atlas.width + s.x,
                                  s.width, s.height, atlas.width, scale, scale, 0.0f, 0.0f, s.glyph);
  }
  s.state = GlyphSlot::kFilled;
  // Codepoints the font lacks share the missing glyph's slot: it is filled for all of them.
  if (s.glyph == 0)
    for (GlyphSlot& other : atlas.slots)
      if (other.x == s.x && other.y == s.y && other.glyph == 0) other.state = GlyphSlot::kFilled;
  atlas.filled.push_back(static_cast<std::uint16_t>(i));
}

std::vector<std::uint32_t> Font::DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = c;
    if (c >= 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else if (c >= 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0x80) {
      out.push_back('?');  // a stray continuation byte
      ++i;
      continue;
    }
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) {
        valid = false;
        break;
      }
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextLayout Font::Layout(std::string_view utf8, float x, float y, float size, TextAlign align) {
  GlyphAtlas& atlas = PackedAtlas(PixelSize(size));
  TextLayout out = LayoutWith(atlas, utf8, x, y, size, align);
  // The glyphs drawn for the first time are rasterised now. One found unusable takes the
  // fallback's place and metrics, so then the text is laid out again.
  bool failed = false;
  for (const GlyphQuad& q : out.quads) {
    const std::size_t i = q.codepoint - GlyphAtlas::kFirstCodepoint;
    Fill(atlas, i);
    failed = failed || atlas.slots[i].state == GlyphSlot::kFailed;
  }
  if (!failed) return out;
  Fill(atlas, '?' - GlyphAtlas::kFirstCodepoint);
  out = LayoutWith(atlas, utf8, x, y, size, align);
  // Only a fallback that itself failed is left unfilled: it is not drawn.
  std::erase_if(out.quads, [&](const GlyphQuad& q) {
    return atlas.slots[q.codepoint - GlyphAtlas::kFirstCodepoint].state != GlyphSlot::kFilled;
  });
  return out;
}

TextLayout Font::Place(std::string_view utf8, float x, float y, float size, TextAlign align) {
  TextLayout out = LayoutWith(Metrics(size), utf8, x, y, size, align);
  for (GlyphQuad& q : out.quads) q.uvMin = q.uvMax = glm::vec2(0.0f);
  return out;
}

TextLayout Font::LayoutWith(const GlyphAtlas& atlas, std::string_view utf8, float x, float y, float size,
                            TextAlign align) {
  // Atlases are baked at whole pixels; scale to the exact requested size.
  const float k = size / static_cast<float>(atlas.pixelSize);
  const float kernScale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(atlas.pixelSize));
  const std::vector<std::uint32_t> cps = DecodeUtf8(utf8);

  TextLayout out;
  out.pixelSize = atlas.pixelSize;
  const float lineHeight = atlas.LineHeight() * k;
  std::size_t lineStart = 0;
  int lineIndex = 0;
  auto flushLine = [&](std::size_t begin, std::size_t end) {
    // First pass: width of the line, for alignment.
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
      width += atlas.Glyph(cps[i]).advance * k;
      if (i + 1 < end) width += face_->tables.Kerning(cps[i], cps[i + 1]) * kernScale * k;
    }
    out.width = std::max(out.width, width);
    float pen = x;
    if (align == TextAlign::Centre) pen = x - width * 0.5f;
    if (align == TextAlign::Right) pen = x - width;
    const float baseline = y + lineIndex * lineHeight + atlas.ascent * k;
    for (std::size_t i = begin; i < end; ++i) {
      const GlyphInfo& g = atlas.Glyph(cps[i]);
      if (g.size.x > 0.0f && g.size.y > 0.0f) {
        GlyphQuad q;
        q.rect = {pen + g.offset.x * k, baseline + g.offset.y * k, g.size.x * k, g.size.y * k};
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.codepoint = Drawn(cps[i]);
        // One found unusable shows the fallback (GlyphAtlas::Glyph).
        if (!atlas.slots.empty() &&
            atlas.slots[q.codepoint - GlyphAtlas::kFirstCodepoint].state == GlyphSlot::kFailed)
          q.codepoint = '?';
        out.quads.push_back(q);
      }
      pen += g.advance * k;
      if (i + 1 < end) pen += face_->tables.Kerning(cps[i], cps[i + 1]) * kernScale * k;
    }
    ++lineIndex;
  };
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == '\n') {
      flushLine(lineStart, i);
      lineStart = i + 1;
    }
  }
  out.height = cps.empty() ? 0.0f : lineIndex * lineHeight;
  if (cps.empty()) out.width = 0.0f;
  return out;
}

glm::vec2 Font::Measure(std::string_view utf8, float size) {
  const TextLayout layout = Place(utf8, 0.0f, 0.0f, size, TextAlign::Left);
  return {layout.width, layout.height};
}

}  // namespace bw::render
