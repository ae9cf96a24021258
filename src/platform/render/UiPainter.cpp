// Software painting of the UI. Triangles are rasterised with exact edge functions on vertices in
// 24.8 fixed point, a row at a time; a pixel exactly on an edge belongs to one of the two
// triangles sharing it, so a quad's diagonal is neither doubled nor left open. The per-pixel
// formulas are the UI fragment programs' (UiRenderer.cpp) written out in C++.
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace bw::render {
namespace {

constexpr std::int64_t kSub = 256;  // subpixel steps a pixel
// Vertices farther out than this are clamped, so edge products stay well inside 64 bits.
constexpr float kMaxCoordinate = 1 << 20;

struct FixedPoint {
  std::int64_t x, y;
};

FixedPoint Snap(glm::vec2 p) {
  auto snap = [](float v) {
    const float c = std::isfinite(v) ? std::clamp(v, -kMaxCoordinate, kMaxCoordinate) : 0.0f;
    return static_cast<std::int64_t>(std::llround(c * static_cast<float>(kSub)));
  };
  return {snap(p.x), snap(p.y)};
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Calls span(y, xBegin, xEnd) for every row of pixels whose centres the triangle covers, with
// the covered pixels [xBegin, xEnd) of that row, clipped to the columns [0, width) and the rows
// [rowBegin, rowEnd).
template <class Span>
void RasteriseTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, int width, int rowBegin, int rowEnd,
                       Span&& span) {
  FixedPoint v[3] = {Snap(a), Snap(b), Snap(c)};
  const std::int64_t area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
  if (area == 0) return;
  if (area < 0) std::swap(v[1], v[2]);  // inside is now where every edge function is positive
  struct Edge {
    FixedPoint from;
    std::int64_t dx, dy;
    std::int64_t threshold;  // 0 when a pixel centre on the edge is inside, else 1
    double slope, offset;    // the bound's estimate in pixels: slope * row + offset
  };
  Edge edges[3];
  for (int i = 0; i < 3; ++i) {
    const FixedPoint &p = v[i], &q = v[(i + 1) % 3];
    const std::int64_t dx = q.x - p.x, dy = q.y - p.y;
    // The edge seen from the other triangle runs the other way, so exactly one owns it.
    const bool owns = dy < 0 || (dy == 0 && dx > 0);
    Edge& e = edges[i];
    e = Edge{p, dx, dy, owns ? 0 : 1, 0.0, 0.0};
    if (dy != 0) {
      // px = (dx * (py - y0) + dy * x0 - threshold) / dy at py = row * kSub + kSub / 2, in pixels.
      const double ratio = static_cast<double>(dx) / static_cast<double>(dy);
      e.slope = ratio;
      e.offset = (ratio * static_cast<double>(kSub / 2 - p.y) + static_cast<double>(p.x) -
                  static_cast<double>(e.threshold) / static_cast<double>(dy) - kSub / 2) /
                 kSub;
    }
  }
  const std::int64_t minY = std::min({v[0].y, v[1].y, v[2].y}), maxY = std::max({v[0].y, v[1].y, v[2].y});
  const std::int64_t rowFirst = std::max<std::int64_t>(rowBegin, CeilDiv(minY - kSub / 2, kSub));
  const std::int64_t rowLast = std::min<std::int64_t>(rowEnd - 1, FloorDiv(maxY - kSub / 2, kSub));
  for (std::int64_t y = rowFirst; y <= rowLast; ++y) {
    const std::int64_t py = y * kSub + kSub / 2;
    // Pixel centres px with, for every edge, dx*(py - y0) - dy*(px - x0) >= threshold. The
    // bound is estimated in floating point and then settled exactly: a division in every row
    // of every edge would cost more than the painting.
    std::int64_t lo = 0, hi = width - 1;
    bool empty = false;
    for (const Edge& e : edges) {
      const std::int64_t k = e.dx * (py - e.from.y) + e.dy * e.from.x - e.threshold;  // dy*px <= k
      auto inside = [&e, k](std::int64_t x) { return e.dy * (x * kSub + kSub / 2) <= k; };
      const double estimate = std::clamp(e.slope * static_cast<double>(y) + e.offset, -4e6, 4e6);
      if (e.dy == 0) {
        if (k < 0) empty = true;
      } else if (e.dy > 0) {
        // Inside up to a last pixel.
        std::int64_t x = static_cast<std::int64_t>(std::floor(estimate));
        while (inside(x + 1)) ++x;
        while (!inside(x)) --x;
        hi = std::min(hi, x);
      } else {
        // Inside from a first pixel on.
        std::int64_t x = static_cast<std::int64_t>(std::ceil(estimate));
        while (inside(x - 1)) --x;
        while (!inside(x)) ++x;
        lo = std::max(lo, x);
      }
    }
    if (!empty && lo <= hi) span(static_cast<int>(y), static_cast<int>(lo), static_cast<int>(hi) + 1);
  }
}

// Coverage of a rounded rectangle round its centre: the signed distance smoothed over a pixel.
float CoverageOf(glm::vec2 p, glm::vec2 halfSize, float radius) {
  const glm::vec2 q = glm::abs(p) - halfSize + glm::vec2(radius);
  const float d = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// To the nearest of 256 levels (halves up), as a unorm8 buffer stores a colour.
// Written so that NaN comes out as 0.
inline float Unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
inline std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Unit(v) * 255.0f + 0.5f); }

}  // namespace

UiPainter::UiPainter(Font& regular, Font& bold, PixelOrder order)
    : regular_(regular), bold_(bold), order_(order), red_(order == PixelOrder::Rgba ? 0 : 2) {}

bool UiPainter::CanPaint(const UiDrawList& list) {
  return std::none_of(list.quads.begin(), list.quads.end(), [](const UiQuad& q) { return q.image != 0; });
}

void UiPainter::Begin(int width, int height, const glm::vec4& colour) {
  BeginBand(width, height, 0, std::max(1, height), colour);
}

void UiPainter::BeginBand(int width, int height, int firstRow, int rows, const glm::vec4& colour) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  firstRow_ = std::clamp(firstRow, 0, height_ - 1);
  rows_ = std::clamp(rows, 1, height_ - firstRow_);
  const std::size_t count = static_cast<std::size_t>(width_) * rows_;
  if (count != pixelCount_) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    pixels_ = std::make_unique_for_overwrite<std::uint32_t[]>(count);
#else
    pixels_ = std::make_unique<std::uint32_t[]>(count);  // older standard libraries (the browser's)
#endif
    pixelCount_ = count;
  }
  const std::uint32_t packed = Packed(glm::vec4(glm::vec3(colour), 1.0f));
  for (int y = firstRow_; y < firstRow_ + rows_; ++y) Fill(y, 0, width_, packed);
}

std::uint32_t UiPainter::Packed(const glm::vec4& c) const {
  std::uint8_t px[4];
  px[red_] = ToByte(c.r);
  px[1] = ToByte(c.g);
  px[2 - red_] = ToByte(c.b);
  px[3] = 255;
  std::uint32_t out;
  std::memcpy(&out, px, 4);
  return out;
}

void UiPainter::Fill(int y, int x0, int x1, std::uint32_t packed) {
  std::uint32_t* row = pixels_.get() + static_cast<std::size_t>(y - firstRow_) * width_;
  std::fill(row + x0, row + x1, packed);
}

inline void UiPainter::Blend(int x, int y, const glm::vec4& c) {
  const float a = Unit(c.a);
  if (a <= 0.0f) return;
  auto* p =
      reinterpret_cast<std::uint8_t*>(pixels_.get() + static_cast<std::size_t>(y - firstRow_) * width_ + x);
  const int ri = red_, bi = 2 - ri;
  if (a >= 1.0f) {
    p[ri] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[bi] = ToByte(c.b);
    return;
  }
  auto mix = [a](std::uint8_t dst, float src) {
    return ToByte(Unit(src) * a + static_cast<float>(dst) / 255.0f * (1.0f - a));
  };
  p[ri] = mix(p[ri], c.r);
  p[1] = mix(p[1], c.g);
  p[bi] = mix(p[bi], c.b);
}

void UiPainter::Paint(const UiDrawList& list) {
  if (!pixels_) Begin(1, 1, glm::vec4(0.0f));
  for (int layer : list.Layers()) {
    for (const UiTriangles& t : list.triangles)
      if (t.layer == layer) PaintTriangles(t);
    for (const UiQuad& q : list.quads) {
      if (q.layer != layer || q.image != 0) continue;
      // A shadow is a quad of its own under its panel, as the GPU composites the two.
      if (q.shadow.Present()) PaintQuad(ShadowQuad(q.shadow));
      PaintQuad(q);
    }
    for (const UiText& t : list.texts)
      if (t.layer == layer) PaintText(t);
  }
}

void UiPainter::PaintTriangles(const UiTriangles& tris) {
  const std::size_t usable = tris.vertices.size() - tris.vertices.size() % 3;
  for (std::size_t i = 0; i < usable; i += 3) {
    const UiVertex &a = tris.vertices[i], &b = tris.vertices[i + 1], &c = tris.vertices[i + 2];
    const bool flat = a.colour == b.colour && b.colour == c.colour;
    // Barycentric weights of b and c at a point, for colours that differ at the corners.
    const glm::vec2 ab = b.position - a.position, ac = c.position - a.position;
    const float det = ab.x * ac.y - ab.y * ac.x;
    const std::uint32_t packed = Packed(a.colour);
    RasteriseTriangle(
        a.position, b.position, c.position, width_, firstRow_, firstRow_ + rows_, [&](int y, int x0, int x1) {
          if ((flat || det == 0.0f) && a.colour.a >= 1.0f) {
            Fill(y, x0, x1, packed);
            return;
          }
          for (int x = x0; x < x1; ++x) {
            if (flat || det == 0.0f) {
              Blend(x, y, a.colour);
              continue;
            }
            const glm::vec2 p =
                glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - a.position;
            const float wb = (p.x * ac.y - p.y * ac.x) / det, wc = (ab.x * p.y - ab.y * p.x) / det;
            Blend(x, y, a.colour + (b.colour - a.colour) * wb + (c.colour - a.colour) * wc);
          }
        });
  }
}

void UiPainter::PaintQuad(const UiQuad& q) {
  const float fill = std::clamp(q.fill, 0.0f, 1.0f);
  if (!(fill > 0.0f) || !(q.rect.w > 0.0f) || !(q.rect.h > 0.0f)) return;
  if (!std::isfinite(q.rect.x) || !std::isfinite(q.rect.y) || !std::isfinite(q.rect.w) ||
      !std::isfinite(q.rect.h))
    return;
  const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.w * fill, y1 = q.rect.y + q.rect.h;
  const glm::vec2 half(q.rect.w * 0.5f, q.rect.h * 0.5f);
  const glm::vec2 centre(q.rect.x + half.x, q.rect.y + half.y);
  const float radius = std::clamp(q.cornerRadius, 0.0f, std::min(half.x, half.y));
  const float rim = std::clamp(q.rim, 0.0f, std::min(half.x, half.y));
  const bool framed = q.rim > 0.0f && q.fill >= 1.0f;
  const glm::vec4& rc = q.rimColour;
  // The gradient runs between the snapped top and bottom edges, as the GPU interpolates it.
  const float top = static_cast<float>(Snap({0.0f, y0}).y) / kSub,
              bottom = static_cast<float>(Snap({0.0f, y1}).y) / kSub;
  auto shadeRow = [&](int y, int xb, int xe) {
    const float py = static_cast<float>(y) + 0.5f;
    const float t = bottom > top ? (py - top) / (bottom - top) : 0.0f;
    const glm::vec4 colour = q.colourTop + (q.colourBottom - q.colourTop) * t;
    const float oy = py - centre.y;
    // Square corners: the distance is the nearer edge's, the same value the general formula
    // gives for any pixel centre inside the quad, at a fraction of its cost.
    const float coverY = std::clamp(0.5f - (std::fabs(oy) - half.y), 0.0f, 1.0f);
    // Where nothing is cut or blended the row is one colour.
    const bool opaqueRow = !framed && radius <= 0.0f && coverY >= 1.0f && colour.a >= 1.0f;
    int solidBegin = xe, solidEnd = xe;
    if (opaqueRow) {
      // Pixels whose centres lie half a pixel or more inside both side edges.
      auto within = [xe](float v, int lo) {
        return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(xe)));
      };
      solidBegin = within(std::ceil(centre.x - half.x), xb);
      solidEnd = within(std::floor(centre.x + half.x), solidBegin);
      Fill(y, solidBegin, solidEnd, Packed(colour));
    }
    for (int x = xb; x < xe; ++x) {
      if (x == solidBegin) x = solidEnd;
      if (x >= xe) break;
      const glm::vec2 p(static_cast<float>(x) + 0.5f - centre.x, oy);
      if (framed) {
        const float fa = colour.a * CoverageOf(p, half - glm::vec2(rim), std::max(radius - rim, 0.0f));
        const float a = fa + rc.a * (1.0f - fa);
        const glm::vec3 rgb =
            (glm::vec3(colour) * fa + glm::vec3(rc) * rc.a * (1.0f - fa)) / std::max(a, 0.0001f);
        Blend(x, y, glm::vec4(rgb, a * CoverageOf(p, half, radius)));
      } else {
        const float cover = radius > 0.0f
                                ? CoverageOf(p, half, radius)
                                : std::min(coverY, std::clamp(0.5f - (std::fabs(p.x) - half.x), 0.0f, 1.0f));
        Blend(x, y, glm::vec4(glm::vec3(colour), colour.a * cover));
      }
    }
  };
  const glm::vec2 a(x0, y0), b(x1, y0), c(x1, y1), d(x0, y1);
  RasteriseTriangle(a, b, c, width_, firstRow_, firstRow_ + rows_, shadeRow);
  RasteriseTriangle(a, c, d, width_, firstRow_, firstRow_ + rows_, shadeRow);
}

const GlyphBitmap& UiPainter::Glyph(bool bold, int pixelSize, std::uint32_t codepoint) {
  const auto key = std::make_tuple(bold, pixelSize, codepoint);
  auto it = glyphs_.find(key);
  if (it == glyphs_.end())
    it = glyphs_.emplace(key, (bold ? bold_ : regular_).Rasterise(codepoint, pixelSize)).first;
  return it->second;
}

void UiPainter::PaintText(const UiText& t) {
  const TextLayout layout = (t.bold ? bold_ : regular_).Place(t.text, t.x, t.y, t.size, t.align);
  for (const GlyphQuad& g : layout.quads) {
    const GlyphBitmap& bitmap = Glyph(t.bold, layout.pixelSize, g.codepoint);
    if (bitmap.coverage.empty() || g.rect.w <= 0.0f || g.rect.h <= 0.0f) continue;
    // A linear filter over the glyph's texels; outside them the atlas holds its zero padding.
    auto texel = [&bitmap](int x, int y) -> float {
      if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return 0.0f;
      return bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x];
    };
    auto shadeRow = [&](int y, int xb, int xe) {
      const float sy = (static_cast<float>(y) + 0.5f - g.rect.y) / g.rect.h * bitmap.height - 0.5f;
      const int ty = static_cast<int>(std::floor(sy));
      const float fy = sy - static_cast<float>(ty);
      for (int x = xb; x < xe; ++x) {
        const float sx = (static_cast<float>(x) + 0.5f - g.rect.x) / g.rect.w * bitmap.width - 0.5f;
        const int tx = static_cast<int>(std::floor(sx));
        const float fx = sx - static_cast<float>(tx);
        const float upper = texel(tx, ty) + (texel(tx + 1, ty) - texel(tx, ty)) * fx;
        const float lower = texel(tx, ty + 1) + (texel(tx + 1, ty + 1) - texel(tx, ty + 1)) * fx;
        const float cover = (upper + (lower - upper) * fy) / 255.0f;
        if (cover > 0.0f) Blend(x, y, glm::vec4(glm::vec3(t.colour), t.colour.a * cover));
      }
    };
    const glm::vec2 a(g.rect.x, g.rect.y), b(g.rect.x + g.rect.w, g.rect.y),
        c(g.rect.x + g.rect.w, g.rect.y + g.rect.h), d(g.rect.x, g.rect.y + g.rect.h);
    RasteriseTriangle(a, b, c, width_, firstRow_, firstRow_ + rows_, shadeRow);
    RasteriseTriangle(a, c, d, width_, firstRow_, firstRow_ + rows_, shadeRow);
  }
}

RgbaImage UiPainter::Image() const {
  RgbaImage out;
  out.width = width_;
  out.height = rows_;
  const std::span<const std::uint8_t> bytes = pixels();
  out.pixels.assign(bytes.begin(), bytes.end());
  if (order_ == PixelOrder::Bgra)
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) std::swap(out.pixels[i], out.pixels[i + 2]);
  return out;
}

}  // namespace bw::render
