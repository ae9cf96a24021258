// The single place that compiles stb_truetype. Glyphs are packed with the library's rectangle
// packer at each requested pixel size; kerning comes from the font's own tables.
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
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
};

const GlyphInfo& GlyphAtlas::Glyph(std::uint32_t cp) const {
  if (cp < static_cast<std::uint32_t>(kFirstCodepoint) ||
      cp > static_cast<std::uint32_t>(kLastCodepoint) || (cp >= 127 && cp < 160)) {
    cp = '?';
  }
  return glyphs.at(cp - kFirstCodepoint);
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Font::Load: cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return std::make_unique<Font>(std::move(bytes));
}

namespace {

std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// stb_truetype trusts its input, so check the table directory lies inside the data before
// handing it over; a damaged font file then fails cleanly instead of reading past the end.
bool LooksLikeSingleFont(const std::vector<std::uint8_t>& b) {
  if (b.size() < 12) return false;
  const std::uint32_t tag = ReadU32(b, 0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const std::size_t tables = (std::size_t{b[4]} << 8) | b[5];
  if (tables == 0 || 12 + tables * 16 > b.size()) return false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t rec = 12 + t * 16;
    const std::uint64_t offset = ReadU32(b, rec + 8), length = ReadU32(b, rec + 12);
    if (offset + length > b.size()) return false;
  }
  return true;
}

}  // namespace

Font::Font(std::vector<std::uint8_t> ttfBytes) : face_(std::make_unique<Face>()) {
  face_->bytes = std::move(ttfBytes);
  if (!LooksLikeSingleFont(face_->bytes) || !stbtt_InitFont(&face_->info, face_->bytes.data(), 0)) {
    throw std::runtime_error("Font: data is not a TrueType font");
  }
}

Font::~Font() = default;

const GlyphAtlas& Font::Atlas(float requested) {
  const int px = std::clamp(static_cast<int>(std::lround(requested)), 6, 160);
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
  std::vector<stbtt_packedchar> packed(kCount);
  for (;;) {
    atlas.coverage.assign(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas.coverage.data(), atlas.width, atlas.height, 0, 1, nullptr)) {
      throw std::runtime_error("Font: could not start packing glyphs");
    }
    const int ok = stbtt_PackFontRange(&pc, face_->bytes.data(), 0, static_cast<float>(px),
                                       GlyphAtlas::kFirstCodepoint, kCount, packed.data());
    stbtt_PackEnd(&pc);
    if (ok) break;
    if (atlas.height >= 4096) throw std::runtime_error("Font: glyphs do not fit in an atlas");
    atlas.height *= 2;
  }

  const float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
  atlas.ascent = ascent * scale;
  atlas.descent = descent * scale;
  atlas.lineGap = gap * scale;
  atlas.glyphs.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    const stbtt_packedchar& p = packed[i];
    GlyphInfo& g = atlas.glyphs[i];
    g.uvMin = {static_cast<float>(p.x0) / atlas.width, static_cast<float>(p.y0) / atlas.height};
    g.uvMax = {static_cast<float>(p.x1) / atlas.width, static_cast<float>(p.y1) / atlas.height};
    g.offset = {p.xoff, p.yoff};
    g.size = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
    g.advance = p.xadvance;
  }
  return atlases_.emplace(px, std::move(atlas)).first->second;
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
  const GlyphAtlas& atlas = Atlas(size);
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
      if (i + 1 < end) {
        width += stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(cps[i]),
                                               static_cast<int>(cps[i + 1])) * kernScale * k;
      }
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
        out.quads.push_back(q);
      }
      pen += g.advance * k;
      if (i + 1 < end) {
        pen += stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(cps[i]),
                                             static_cast<int>(cps[i + 1])) * kernScale * k;
      }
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
  const TextLayout layout = Layout(utf8, 0.0f, 0.0f, size, TextAlign::Left);
  return {layout.width, layout.height};
}

}  // namespace bw::render
