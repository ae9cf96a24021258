// UiPainter: paints a UiDrawList on the CPU into an 8-bit picture of the screen's size, the way
// UiRenderer draws it with GL, so a frame can reach the screen before any GPU program exists
// (the first splash frame: a software GL driver would otherwise compile and translate two
// programs before anything shows). It follows the GPU's rules: pixels are covered by their
// centres, vertices are snapped to 1/256 of a pixel, quads keep their vertical gradient, rounded
// corners and rim, triangles interpolate their vertex colours, text samples glyph coverage as a
// linearly filtered atlas is sampled, and every piece is blended over the last with the source's
// alpha and rounded to 8 bits. Only the glyphs the texts use are rasterised, one at a time.
// Image quads are not painted (CanPaint). No GL. Depends on: Font, UiDrawList, Image, GLM.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/UiDrawList.h"

namespace bw::render {

// The byte order of a painted pixel: RGBA as images and GL reads keep it, or BGRA as a desktop
// window's buffer holds it (uploaded that way, it reaches the screen as a plain copy).
enum class PixelOrder { Rgba, Bgra };

class UiPainter {
 public:
  // The fonts stay the caller's and must outlive the painter.
  UiPainter(Font& regular, Font& bold, PixelOrder order = PixelOrder::Rgba);

  // True when every piece of the list can be painted (no image quads).
  static bool CanPaint(const UiDrawList& list);
  // Starts a picture of this size (at least 1x1) filled with `colour` (alpha is ignored: the
  // screen is opaque).
  void Begin(int width, int height, const glm::vec4& colour);
  // Paints the list over the picture: layers in ascending order, inside a layer triangles, then
  // quads, then texts, each in list order. Image quads are skipped.
  void Paint(const UiDrawList& list);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelOrder order() const { return order_; }
  // Rows top first, four bytes a pixel in order(), alpha 255.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The picture as RGBA.
  RgbaImage Image() const;

 private:
  void PaintTriangles(const UiTriangles& tris);
  void PaintQuad(const UiQuad& q);
  void PaintText(const UiText& t);
  const GlyphBitmap& Glyph(bool bold, int pixelSize, std::uint32_t codepoint);
  // Blends a colour (straight alpha, components clamped to [0, 1]) over one pixel.
  void Blend(int x, int y, const glm::vec4& c);
  // An opaque colour as one pixel's four bytes, and a run of a row set to it.
  std::uint32_t Packed(const glm::vec4& c) const;
  void Fill(int y, int x0, int x1, std::uint32_t packed);

  Font& regular_;
  Font& bold_;
  PixelOrder order_;
  int red_;  // the red byte's place in a pixel (blue's is 2 - red_)
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::map<std::tuple<bool, int, std::uint32_t>, GlyphBitmap> glyphs_;
};

}  // namespace bw::render
