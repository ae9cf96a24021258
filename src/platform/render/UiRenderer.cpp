// UI drawing in one shader with three modes. Rounded corners and the quad edge are smoothed
// with a signed-distance test in the fragment shader, so no texture is needed for them.
#include "platform/render/UiRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <tuple>

namespace bw::render {
namespace {

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aRadius;
layout(location = 5) in vec4 aRimColour;
layout(location = 6) in float aRim;
layout(location = 7) in vec4 aColourBottom;
layout(location = 8) in vec4 aShadowRect;
layout(location = 9) in float aShadowRadius;
layout(location = 10) in vec4 aShadowTop;
layout(location = 11) in vec4 aShadowBottom;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
flat out vec4 vRect;
flat out float vRadius;
flat out vec4 vRimColour;
flat out float vRim;
flat out vec4 vTop;
flat out vec4 vBottom;
flat out vec4 vShadowRect;
flat out float vShadowRadius;
flat out vec4 vShadowTop;
flat out vec4 vShadowBottom;
void main() {
  vUv = aUv;
  vColour = aColour;
  vTop = aColour;
  vBottom = aColourBottom;
  vShadowRect = aShadowRect;
  vShadowRadius = aShadowRadius;
  vShadowTop = aShadowTop;
  vShadowBottom = aShadowBottom;
  // The quad's centre and half size are the same at every corner, so they need no
  // interpolation; the pixel's offset comes from gl_FragCoord instead.
  vRect = aShape;
  vRadius = aRadius;
  vRimColour = aRimColour;
  vRim = aRim;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One fragment program per kind of batch rather than a branch on a uniform: a software
// rasteriser runs both sides of a branch under a mask, so every pixel would pay for the texture
// fetch and the shape test. The shape test reads the pixel position from gl_FragCoord and flat
// values, so nothing but the colour (and the image coordinate) is interpolated.
constexpr const char* kUiFragmentHead = R"(
in vec2 vUv;
in vec4 vColour;
flat in vec4 vRect;
flat in float vRadius;
flat in vec4 vRimColour;
flat in float vRim;
flat in vec4 vTop;
flat in vec4 vBottom;
flat in vec4 vShadowRect;
flat in float vShadowRadius;
flat in vec4 vShadowTop;
flat in vec4 vShadowBottom;
uniform vec2 uScreen;
uniform sampler2D uTexture;
out vec4 fragColour;
vec2 Pixel() { return vec2(gl_FragCoord.x, uScreen.y - gl_FragCoord.y); }
vec2 Offset() { return Pixel() - vRect.xy; }
// Coverage of a rounded rectangle round the quad's centre: the signed distance smoothed over
// one pixel.
float CoverageOf(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + vec2(radius);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
  return clamp(0.5 - d, 0.0, 1.0);
}
float Coverage() { return CoverageOf(Offset(), vRect.zw, vRadius); }
// The face composited over the rim, as two blended quads would leave it.
vec4 Framed() {
  vec2 p = Offset();
  float fa = vColour.a * CoverageOf(p, vRect.zw - vec2(vRim), max(vRadius - vRim, 0.0));
  float a = fa + vRimColour.a * (1.0 - fa);
  vec3 rgb = (vColour.rgb * fa + vRimColour.rgb * vRimColour.a * (1.0 - fa)) / max(a, 0.0001);
  return vec4(rgb, a * Coverage());
}
// 1 where a quad of this half size round the centre would have drawn the pixel. A pixel whose
// centre is on the quad's edge belongs to it on the left and bottom edges, not on the right and
// top ones, as GL's lower-left window origin has the rasteriser decide.
float Inside(vec2 p, vec2 halfSize) {
  return float(p.x >= -halfSize.x && p.x < halfSize.x && p.y > -halfSize.y && p.y <= halfSize.y);
}
// A framed panel over its shadow in one pass, as the shadow quad with the panel drawn over it
// would leave them. The quad spans both, so each is cut to its own rectangle and takes its
// gradient from the pixel's height in it.
vec4 Raised() {
  vec2 p = Offset();
  vec4 face = mix(vTop, vBottom, clamp((p.y + vRect.w) / (2.0 * vRect.w), 0.0, 1.0));
  float fa = face.a * CoverageOf(p, vRect.zw - vec2(vRim), max(vRadius - vRim, 0.0));
  float a = fa + vRimColour.a * (1.0 - fa);
  vec3 rgb = (face.rgb * fa + vRimColour.rgb * vRimColour.a * (1.0 - fa)) / max(a, 0.0001);
  a *= Coverage() * Inside(p, vRect.zw);
  vec2 q = Pixel() - vShadowRect.xy;
  vec4 s = mix(vShadowTop, vShadowBottom, clamp((q.y + vShadowRect.w) / (2.0 * vShadowRect.w), 0.0, 1.0));
  float sa = s.a * CoverageOf(q, vShadowRect.zw, vShadowRadius) * Inside(q, vShadowRect.zw);
  float total = a + sa * (1.0 - a);
  return vec4((rgb * a + s.rgb * sa * (1.0 - a)) / max(total, 0.0001), total);
}
)";

constexpr const char* kUiFragmentBodies[] = {
    // Solid triangles.
    "void main() { fragColour = vColour; }\n",
    // Plain quads.
    "void main() { fragColour = vec4(vColour.rgb, vColour.a * Coverage()); }\n",
    // Image quads.
    "void main() { vec4 c = vColour * texture(uTexture, vUv); fragColour = vec4(c.rgb, c.a * Coverage()); }\n",
    // Text: the atlas holds coverage in its red channel.
    "void main() { fragColour = vec4(vColour.rgb, vColour.a * texture(uTexture, vUv).r); }\n",
    // Framed panels.
    "void main() { fragColour = Framed(); }\n",
    // Framed panels over their shadows.
    "void main() { fragColour = Raised(); }\n",
};

// A quad with square corners whose drawn edges fall on whole pixels covers every pixel it
// rasterises completely, so the shape program's coverage is exactly 1 there: the solid program
// draws the very same pixels for less work (full-screen backdrops are the common case, and the
// splash's first frame then needs one program fewer).
bool SquareOnWholePixels(const UiQuad& q) {
  if (q.cornerRadius > 0.0f || q.image != 0) return false;
  const float fill = std::clamp(q.fill, 0.0f, 1.0f);
  const float edges[] = {q.rect.x, q.rect.y, q.rect.x + q.rect.w * fill, q.rect.y + q.rect.h};
  for (float e : edges)
    if (e != std::floor(e)) return false;
  return true;
}

// Glyph pages are square: 1024 texels hold a dozen of the HUD's atlases (sizes up to 32 px bake
// 512 texels wide) in 1 MB; an atlas too big for one (sizes from about 68 px) keeps its own.
constexpr int kGlyphPageSize = 1024;

unsigned MakeTexture(int w, int h, GLenum internalFormat, GLenum format, const void* pixels) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, format,
               GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

// Loads the regular and the bold font; a damaged one is replaced by the other, so the game still
// shows its text. With neither there is nothing to draw text with.
std::pair<std::shared_ptr<Font>, std::shared_ptr<Font>> LoadFonts(const UiFonts& fonts) {
  if (fonts.regular && fonts.bold) return {fonts.regular, fonts.bold};
  std::shared_ptr<Font> regular, bold;
  std::string regularFault, boldFault;
  try {
    regular = Font::Load(fonts.regularPath);
  } catch (const FontError& e) {
    regularFault = e.what();
  }
  try {
    bold = Font::Load(fonts.boldPath);
  } catch (const FontError& e) {
    boldFault = e.what();
  }
  if (!regular && !bold) throw FontError(regularFault + "; " + boldFault);
  if (!regular) {
    std::fprintf(stderr, "%s; using %s instead\n", regularFault.c_str(), fonts.boldPath.c_str());
    regular = bold;
  }
  if (!bold) {
    std::fprintf(stderr, "%s; using %s instead\n", boldFault.c_str(), fonts.regularPath.c_str());
    bold = regular;
  }
  return {regular, bold};
}

}  // namespace

UiFonts UiFonts::FromAssets(const std::string& assetsDir) {
  return UiFonts{assetsDir + "/fonts/DejaVuSans.ttf", assetsDir + "/fonts/DejaVuSans-Bold.ttf", nullptr,
                 nullptr};
}

UiFonts UiFonts::Loaded() const {
  UiFonts out = *this;
  std::tie(out.regular, out.bold) = LoadFonts(*this);
  return out;
}

UiRenderer::UiRenderer(const UiFonts& fonts, std::shared_ptr<ProgramCache> cache)
    : programs_{}, glyphPages_(kGlyphPageSize, kGlyphPageSize, 1) {
  std::tie(regular_, bold_) = LoadFonts(fonts);
  static_assert(std::size(kUiFragmentBodies) == std::tuple_size_v<decltype(programs_)>, "one program per batch kind");
  for (std::size_t mode = 0; mode < programs_.size(); ++mode) {
    // Built when a batch of its kind is first drawn, or by the renderer's later preparing.
    programs_[mode] = std::make_unique<ShaderProgram>(
        kUiVertex, std::string(kUiFragmentHead) + kUiFragmentBodies[mode],
        std::vector<std::pair<std::string, int>>{{"uTexture", 0}}, cache);
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  constexpr GLsizei stride = sizeof(Vertex);
  auto attr = [](GLuint loc, GLint n, std::size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
  };
  attr(0, 2, offsetof(Vertex, x));
  attr(1, 2, offsetof(Vertex, u));
  attr(2, 4, offsetof(Vertex, r));
  attr(3, 4, offsetof(Vertex, cx));
  attr(4, 1, offsetof(Vertex, radius));
  attr(5, 4, offsetof(Vertex, rr));
  attr(6, 1, offsetof(Vertex, rim));
  attr(7, 4, offsetof(Vertex, br));
  attr(8, 4, offsetof(Vertex, scx));
  attr(9, 1, offsetof(Vertex, sradius));
  attr(10, 4, offsetof(Vertex, str));
  attr(11, 4, offsetof(Vertex, sbr));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  whiteTexture_ = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white);
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteTextures(1, &whiteTexture_);
  for (unsigned t : images_) glDeleteTextures(1, &t);
  for (unsigned t : glyphTextures_) glDeleteTextures(1, &t);
}

UiImageId UiRenderer::AddImage(const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    throw std::invalid_argument("UiRenderer::AddImage: image size does not match its pixels");
  }
  images_.push_back(
      MakeTexture(image.width, image.height, GL_RGBA8, GL_RGBA, image.pixels.data()));
  return static_cast<UiImageId>(images_.size());
}

glm::vec2 UiRenderer::MeasureText(std::string_view text, float size, bool bold) {
  try {
    return (bold ? bold_ : regular_)->Measure(text, size);
  } catch (const std::exception& e) {
    TextFault(e);
    return glm::vec2(0.0f);
  }
}

void UiRenderer::TextFault(const std::exception& e) {
  // Once per kind of fault, not once per frame.
  if (lastTextFault_ == e.what()) return;
  lastTextFault_ = e.what();
  std::fprintf(stderr, "text not drawn: %s\n", e.what());
}

UiRenderer::PlacedAtlas& UiRenderer::AtlasTexture(bool bold, const GlyphAtlas& atlas) {
  const auto key = std::make_pair(bold, atlas.pixelSize);
  auto it = atlasTextures_.find(key);
  if (it != atlasTextures_.end()) return it->second;
  // Only the rows the packer filled, with the one empty row under them that filtering reads.
  float bottom = 0.0f;
  for (const GlyphInfo& g : atlas.glyphs) bottom = std::max(bottom, g.uvMax.y);
  const int rows =
      std::min(atlas.height, static_cast<int>(std::ceil(bottom * static_cast<float>(atlas.height))) + 1);
  PlacedAtlas placed;
  placed.atlas = &atlas;
  if (atlas.width > glyphPages_.width() || rows > glyphPages_.height()) {
#ifdef __EMSCRIPTEN__
    // WebGL clears a texture made without pixels; the glyphs drawn go up as they are needed.
    placed.texture = MakeTexture(atlas.width, atlas.height, GL_R8, GL_RED, nullptr);
#else
    // Desktop GL leaves such a texture undefined, so it starts as the bitmap stands now.
    placed.texture = MakeTexture(atlas.width, atlas.height, GL_R8, GL_RED, atlas.coverage.data());
    placed.uploaded = atlas.filled.size();
#endif
    glyphTextures_.push_back(placed.texture);
  } else {
    const PagePlace at = glyphPages_.Place(atlas.width, rows);
    if (at.page == static_cast<int>(pages_.size())) {
      // A new page starts empty, so the gaps between atlases read as no coverage.
#ifdef __EMSCRIPTEN__
      // WebGL clears a texture made without pixels itself, so the page need not send 1 MB of
      // zeros through to its GPU process.
      const std::uint8_t* empty = nullptr;
#else
      // The zeros are static (free at start-up).
      static const std::array<std::uint8_t, std::size_t{kGlyphPageSize} * kGlyphPageSize> kEmptyPage{};
      const std::uint8_t* empty = kEmptyPage.data();
#endif
      pages_.push_back(MakeTexture(glyphPages_.width(), glyphPages_.height(), GL_R8, GL_RED, empty));
      glyphTextures_.push_back(pages_.back());
    }
    // The page is clear where the atlas goes, as is every slot not yet rasterised: only the
    // glyphs rasterised go up (UploadNewGlyphs).
    placed.texture = pages_[static_cast<std::size_t>(at.page)];
    placed.x = at.x;
    placed.y = at.y;
    const glm::vec2 page(static_cast<float>(glyphPages_.width()), static_cast<float>(glyphPages_.height()));
    placed.origin = glm::vec2(static_cast<float>(at.x), static_cast<float>(at.y)) / page;
    placed.scale = glm::vec2(static_cast<float>(atlas.width), static_cast<float>(atlas.height)) / page;
  }
  return atlasTextures_.emplace(key, placed).first->second;
}

void UiRenderer::UploadNewGlyphs() {
  for (auto& [key, placed] : atlasTextures_) {
    const GlyphAtlas& atlas = *placed.atlas;
    if (placed.uploaded >= atlas.filled.size()) continue;
    int x0 = atlas.width, y0 = atlas.height, x1 = 0, y1 = 0;
    for (std::size_t k = placed.uploaded; k < atlas.filled.size(); ++k) {
      const GlyphSlot& s = atlas.slots[atlas.filled[k]];
      x0 = std::min(x0, s.x);
      y0 = std::min(y0, s.y);
      x1 = std::max(x1, s.x + s.width);
      y1 = std::max(y1, s.y + s.height);
    }
    placed.uploaded = atlas.filled.size();
    if (x1 <= x0 || y1 <= y0) continue;  // only empty glyphs (spaces)
    glBindTexture(GL_TEXTURE_2D, placed.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas.width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, placed.x + x0, placed.y + y0, x1 - x0, y1 - y0, GL_RED,
                    GL_UNSIGNED_BYTE,
                    atlas.coverage.data() + static_cast<std::size_t>(y0) * atlas.width + x0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
}

void UiRenderer::Push(int mode, unsigned texture, std::size_t firstVertex) {
  const std::size_t count = vertices_.size() - firstVertex;
  if (count == 0) return;
  UiBox box{vertices_[firstVertex].x, vertices_[firstVertex].y, vertices_[firstVertex].x,
            vertices_[firstVertex].y};
  for (std::size_t i = firstVertex + 1; i < vertices_.size(); ++i) {
    box.x0 = std::min(box.x0, vertices_[i].x);
    box.y0 = std::min(box.y0, vertices_[i].y);
    box.x1 = std::max(box.x1, vertices_[i].x);
    box.y1 = std::max(box.y1, vertices_[i].y);
  }
  pieces_.Add(mode, texture, firstVertex, count, box);
}

void UiRenderer::AppendQuad(const UiQuad& q) {
  const float fill = std::clamp(q.fill, 0.0f, 1.0f);
  if (fill <= 0.0f || q.rect.w <= 0.0f || q.rect.h <= 0.0f) return;
  const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.w * fill,
              y1 = q.rect.y + q.rect.h;
  const float hw = q.rect.w * 0.5f, hh = q.rect.h * 0.5f;
  const float cx = q.rect.x + hw, cy = q.rect.y + hh;
  const float radius = std::clamp(q.cornerRadius, 0.0f, std::min(hw, hh));
  const float rim = std::clamp(q.rim, 0.0f, std::min(hw, hh));
  const glm::vec4& rc = q.rimColour;
  auto v = [&](float x, float y, const glm::vec4& c) {
    return Vertex{x, y, (x - q.rect.x) / q.rect.w, (y - q.rect.y) / q.rect.h, c.r, c.g, c.b, c.a,
                  cx, cy, hw, hh, radius, rc.r, rc.g, rc.b, rc.a, rim};
  };
  const Vertex a = v(x0, y0, q.colourTop), b = v(x1, y0, q.colourTop),
               c = v(x1, y1, q.colourBottom), d = v(x0, y1, q.colourBottom);
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiRenderer::AppendRaised(const UiQuad& q) {
  const UiShadow& sh = q.shadow;
  const float x0 = std::min(q.rect.x, sh.rect.x), y0 = std::min(q.rect.y, sh.rect.y);
  const float x1 = std::max(q.rect.x + q.rect.w, sh.rect.x + sh.rect.w);
  const float y1 = std::max(q.rect.y + q.rect.h, sh.rect.y + sh.rect.h);
  const float hw = q.rect.w * 0.5f, hh = q.rect.h * 0.5f;
  const float shw = sh.rect.w * 0.5f, shh = sh.rect.h * 0.5f;
  Vertex v{};
  v.r = q.colourTop.r, v.g = q.colourTop.g, v.b = q.colourTop.b, v.a = q.colourTop.a;
  v.cx = q.rect.x + hw, v.cy = q.rect.y + hh, v.hw = hw, v.hh = hh;
  v.radius = std::clamp(q.cornerRadius, 0.0f, std::min(hw, hh));
  v.rr = q.rimColour.r, v.rg = q.rimColour.g, v.rb = q.rimColour.b, v.ra = q.rimColour.a;
  v.rim = std::clamp(q.rim, 0.0f, std::min(hw, hh));
  v.br = q.colourBottom.r, v.bg = q.colourBottom.g, v.bb = q.colourBottom.b, v.ba = q.colourBottom.a;
  v.scx = sh.rect.x + shw, v.scy = sh.rect.y + shh, v.shw = shw, v.shh = shh;
  v.sradius = std::clamp(sh.cornerRadius, 0.0f, std::min(shw, shh));
  v.str = sh.colourTop.r, v.stg = sh.colourTop.g, v.stb = sh.colourTop.b, v.sta = sh.colourTop.a;
  v.sbr = sh.colourBottom.r, v.sbg = sh.colourBottom.g, v.sbb = sh.colourBottom.b, v.sba = sh.colourBottom.a;
  auto at = [&v](float x, float y) {
    Vertex c = v;
    c.x = x;
    c.y = y;
    return c;
  };
  const Vertex a = at(x0, y0), b = at(x1, y0), c = at(x1, y1), d = at(x0, y1);
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiRenderer::AppendText(const UiText& t, const PlacedAtlas& placed) {
  Font& font = t.bold ? *bold_ : *regular_;
  const TextLayout layout = font.Layout(t.text, t.x, t.y, t.size, t.align);
  for (const GlyphQuad& g : layout.quads) {
    const float x0 = g.rect.x, y0 = g.rect.y, x1 = g.rect.x + g.rect.w, y1 = g.rect.y + g.rect.h;
    auto v = [&](float x, float y, float u, float vv) {
      return Vertex{x, y, u, vv, t.colour.r, t.colour.g, t.colour.b, t.colour.a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    };
    const glm::vec2 uv0 = placed.origin + g.uvMin * placed.scale,
                    uv1 = placed.origin + g.uvMax * placed.scale;
    const Vertex a = v(x0, y0, uv0.x, uv0.y), b = v(x1, y0, uv1.x, uv0.y), c = v(x1, y1, uv1.x, uv1.y),
                 d = v(x0, y1, uv0.x, uv1.y);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  }
}

void UiRenderer::Draw(const UiDrawList& list, int screenWidth, int screenHeight) {
  batches_.clear();
  if (list.Empty() || screenWidth <= 0 || screenHeight <= 0) return;
  vertices_.clear();
  pieces_.Clear();

  for (int layer : list.Layers()) {
    for (const UiTriangles& tris : list.triangles) {
      if (tris.layer != layer) continue;
      const std::size_t first = vertices_.size();
      const std::size_t usable = tris.vertices.size() - tris.vertices.size() % 3;
      for (std::size_t i = 0; i < usable; ++i) {
        const UiVertex& u = tris.vertices[i];
        vertices_.push_back(Vertex{u.position.x, u.position.y, 0, 0, u.colour.r, u.colour.g,
                                   u.colour.b, u.colour.a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
      }
      Push(kSolid, whiteTexture_, first);
    }
    for (const UiQuad& q : list.quads) {
      if (q.layer != layer) continue;
      const bool framed = q.rim > 0.0f && q.fill >= 1.0f && q.image == 0;
      if (q.shadow.Present() && framed && q.rect.w > 0.0f && q.rect.h > 0.0f) {
        const std::size_t first = vertices_.size();
        AppendRaised(q);
        Push(kRaised, whiteTexture_, first);
        continue;
      }
      if (q.shadow.Present()) {
        // Anything but a framed panel has its shadow painted first, as a quad of its own.
        const UiQuad shadow = ShadowQuad(q.shadow);
        const std::size_t first = vertices_.size();
        AppendQuad(shadow);
        Push(SquareOnWholePixels(shadow) ? kSolid : kShape, whiteTexture_, first);
      }
      unsigned tex = whiteTexture_;
      int mode = framed ? kFramed : kShape;
      if (mode == kShape && SquareOnWholePixels(q)) mode = kSolid;
      if (q.image != 0) {
        mode = kImage;
        if (q.image > images_.size()) throw std::out_of_range("UiQuad: unknown image id");
        tex = images_[q.image - 1];
      }
      const std::size_t first = vertices_.size();
      AppendQuad(q);
      Push(mode, tex, first);
    }
    for (const UiText& t : list.texts) {
      if (t.layer != layer) continue;
      Font& font = t.bold ? *bold_ : *regular_;
      // A text whose atlas cannot be packed is skipped; the rest of the frame still draws.
      try {
        const PlacedAtlas& placed = AtlasTexture(t.bold, font.Packed(t.size));
        const std::size_t first = vertices_.size();
        AppendText(t, placed);
        Push(kText, placed.texture, first);
      } catch (const std::exception& e) {
        TextFault(e);
      }
    }
  }
  // The glyphs this frame's texts rasterised, before anything draws with them.
  UploadNewGlyphs();
  if (vertices_.empty()) return;
  // Each call's pieces side by side, calls in drawing order: one range per call.
  ordered_.clear();
  batches_.clear();
  for (const UiBatches::Batch& b : pieces_.batches()) {
    batches_.push_back(Batch{b.kind, b.texture, ordered_.size(), 0});
    for (const UiBatches::Piece& p : b.pieces)
      ordered_.insert(ordered_.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(p.first),
                      vertices_.begin() + static_cast<std::ptrdiff_t>(p.first + p.count));
    batches_.back().count = ordered_.size() - batches_.back().first;
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = ordered_.size() * sizeof(Vertex);
  if (bytes > vboCapacity_) {
    vboCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ordered_.data());
  int currentMode = -1;
  for (const Batch& b : batches_) {
    if (b.mode != currentMode) {
      // Only the kinds this list uses are touched, so a first frame builds only its programs.
      ShaderProgram& program = *programs_[static_cast<std::size_t>(b.mode)];
      program.Use();
      program.Set("uScreen", glm::vec2(screenWidth, screenHeight));
      currentMode = b.mode;
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace bw::render
