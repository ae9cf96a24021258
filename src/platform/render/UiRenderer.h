// UiRenderer: draws a UiDrawList in screen space: coloured and gradient quads with optional
// rounded corners, fill images (cut from the right by a fill amount), free triangles and text
// from glyph atlases whose glyphs are rasterised as text first draws them (each frame's new
// glyphs go up before its draw, one upload for each atlas that gained any). Owns the two UI fonts (regular
// and bold): a damaged one is replaced by the other, and only with neither usable does construction fail.
// Text that cannot be laid out (a glyph atlas that cannot be baked) is skipped with one message, never ending
// the frame. Pieces of one kind are drawn in one call where nothing between them overlaps (UiBatches); the
// glyph atlases of every font and size share texture pages (ShelfPages), so texts of different
// sizes join one call too.
// Needs a current GL context.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShelfPages.h"
#include "platform/render/UiBatches.h"
#include "platform/render/UiDrawList.h"

namespace bw::render {

struct UiFonts {
  std::string regularPath;
  std::string boldPath;
  // Both set once the files have been read and checked (a damaged one replaced by the other);
  // the renderer then uses them instead of reading the files itself.
  std::shared_ptr<Font> regular, bold;
  // The fonts shipped in assets/fonts under `assetsDir`.
  static UiFonts FromAssets(const std::string& assetsDir);
  // A copy with both fonts read and checked. Needs no GL context, so it may run on another
  // thread while the window opens. Throws FontError when neither font can be used.
  UiFonts Loaded() const;
};

class UiRenderer {
 public:
  // Throws FontError when neither font can be used.
  explicit UiRenderer(const UiFonts& fonts, std::shared_ptr<ProgramCache> cache = nullptr);
  // The programs, for building ahead of their first use.
  const std::array<std::unique_ptr<ShaderProgram>, 6>& programs() const { return programs_; }
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Uploads an image for UiQuad::image; ids start at 1.
  UiImageId AddImage(const RgbaImage& image);
  glm::vec2 MeasureText(std::string_view text, float size, bool bold = false);
  Font& RegularFont() { return *regular_; }
  Font& BoldFont() { return *bold_; }

  // Draws over whatever is in the framebuffer; screen size in pixels. The viewport must start at
  // the framebuffer's origin, because rounded shapes are cut by window pixel position.
  void Draw(const UiDrawList& list, int screenWidth, int screenHeight);
  // How many draw calls the last Draw took.
  std::size_t lastCallCount() const { return batches_.size(); }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float cx, cy, hw, hh, radius;  // the quad's centre and half size, the same at every corner
    float rr, rg, rb, ra, rim;
    // A shadowed framed panel only: the face's bottom colour, and the shadow's centre, half
    // size, corner radius and colours (the same at every corner).
    float br = 0, bg = 0, bb = 0, ba = 0;
    float scx = 0, scy = 0, shw = 0, shh = 0, sradius = 0;
    float str = 0, stg = 0, stb = 0, sta = 0, sbr = 0, sbg = 0, sbb = 0, sba = 0;
  };
  // Batch kinds, each drawn with its own fragment program.
  enum Mode { kSolid = 0, kShape = 1, kImage = 2, kText = 3, kFramed = 4, kRaised = 5 };
  struct Batch {
    int mode;           // a Mode
    unsigned texture;   // 0 none
    std::size_t first, count;
  };
  // Where a font size's atlas lies: its texture and how its own coordinates map onto it.
  struct PlacedAtlas {
    unsigned texture = 0;
    glm::vec2 origin{0.0f}, scale{1.0f};  // texture uv = origin + atlas uv * scale
    int x = 0, y = 0;                     // the atlas's top-left texel in the texture
    const GlyphAtlas* atlas = nullptr;    // the Font's, alive as long as the font
    std::size_t uploaded = 0;             // how many of atlas->filled the texture holds
  };
  PlacedAtlas& AtlasTexture(bool bold, const GlyphAtlas& atlas);
  // Sends each placed atlas's glyphs rasterised since its last upload, as one rectangle.
  void UploadNewGlyphs();
  void AppendQuad(const UiQuad& q);
  // A framed panel and its shadow as one quad over both.
  void AppendRaised(const UiQuad& q);
  void AppendText(const UiText& t, const PlacedAtlas& placed);
  void Push(int mode, unsigned texture, std::size_t firstVertex);
  void TextFault(const std::exception& e);

  // The same font twice when one of the files was damaged.
  std::shared_ptr<Font> regular_, bold_;
  std::string lastTextFault_;
  std::array<std::unique_ptr<ShaderProgram>, 6> programs_;
  unsigned vao_ = 0, vbo_ = 0, whiteTexture_ = 0;
  std::size_t vboCapacity_ = 0;
  std::vector<unsigned> images_;
  // Every font size's atlas shares a few glyph pages, so text of all sizes can share a call; an
  // atlas too big for a page keeps a texture of its own.
  std::map<std::pair<bool, int>, PlacedAtlas> atlasTextures_;
  ShelfPages glyphPages_;
  std::vector<unsigned> pages_;          // the glyph pages' textures, by page number
  std::vector<unsigned> glyphTextures_;  // every glyph texture made: pages and atlases of their own
  std::vector<Vertex> vertices_;  // in painting order
  UiBatches pieces_;
  std::vector<Vertex> ordered_;  // in drawing order: each call's pieces side by side
  std::vector<Batch> batches_;
};

}  // namespace bw::render
