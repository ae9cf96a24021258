// UI drawing in one shader with three modes. Rounded corners and the quad edge are smoothed
// with a signed-distance test in the fragment shader, so no texture is needed for them.
#include "platform/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace bw::render {
namespace {

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aRadius;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec4 vShape;
out float vRadius;
void main() {
  vUv = aUv;
  vColour = aColour;
  vShape = aShape;
  vRadius = aRadius;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec4 vShape;
in float vRadius;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
  if (uMode == 2) {
    fragColour = vec4(vColour.rgb, vColour.a * texture(uTexture, vUv).r);
    return;
  }
  vec4 c = vColour;
  if (uMode == 1) {
    c *= texture(uTexture, vUv);
    // Distance to the rounded rectangle: negative inside, smoothed over one pixel.
    vec2 q = abs(vShape.xy) - vShape.zw + vec2(vRadius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  fragColour = c;
}
)";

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

}  // namespace

UiFonts UiFonts::FromAssets(const std::string& assetsDir) {
  return UiFonts{assetsDir + "/fonts/DejaVuSans.ttf", assetsDir + "/fonts/DejaVuSans-Bold.ttf"};
}

UiRenderer::UiRenderer(const UiFonts& fonts)
    : regular_(Font::Load(fonts.regularPath)),
      bold_(Font::Load(fonts.boldPath)),
      shader_(std::make_unique<ShaderProgram>(kUiVertex, kUiFragment)) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  auto attr = [stride](GLuint loc, GLint n, std::size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
  };
  attr(0, 2, offsetof(Vertex, x));
  attr(1, 2, offsetof(Vertex, u));
  attr(2, 4, offsetof(Vertex, r));
  attr(3, 4, offsetof(Vertex, lx));
  attr(4, 1, offsetof(Vertex, radius));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  whiteTexture_ = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white);
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteTextures(1, &whiteTexture_);
  for (unsigned t : images_) glDeleteTextures(1, &t);
  for (auto& [key, t] : atlasTextures_) glDeleteTextures(1, &t);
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
  return (bold ? bold_ : regular_)->Measure(text, size);
}

unsigned UiRenderer::AtlasTexture(bool bold, const GlyphAtlas& atlas) {
  const auto key = std::make_pair(bold, atlas.pixelSize);
  auto it = atlasTextures_.find(key);
  if (it != atlasTextures_.end()) return it->second;
  const unsigned tex = MakeTexture(atlas.width, atlas.height, GL_R8, GL_RED, atlas.coverage.data());
  atlasTextures_.emplace(key, tex);
  return tex;
}

void UiRenderer::Push(int mode, unsigned texture, std::size_t firstVertex) {
  const std::size_t count = vertices_.size() - firstVertex;
  if (count == 0) return;
  if (!batches_.empty() && batches_.back().mode == mode && batches_.back().texture == texture &&
      batches_.back().first + batches_.back().count == firstVertex) {
    batches_.back().count += count;
  } else {
    batches_.push_back(Batch{mode, texture, firstVertex, count});
  }
}

void UiRenderer::AppendQuad(const UiQuad& q) {
  const float fill = std::clamp(q.fill, 0.0f, 1.0f);
  if (fill <= 0.0f || q.rect.w <= 0.0f || q.rect.h <= 0.0f) return;
  const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.w * fill,
              y1 = q.rect.y + q.rect.h;
  const float hw = q.rect.w * 0.5f, hh = q.rect.h * 0.5f;
  const float cx = q.rect.x + hw, cy = q.rect.y + hh;
  const float radius = std::clamp(q.cornerRadius, 0.0f, std::min(hw, hh));
  auto v = [&](float x, float y, const glm::vec4& c) {
    return Vertex{x, y, (x - q.rect.x) / q.rect.w, (y - q.rect.y) / q.rect.h, c.r, c.g, c.b, c.a,
                  x - cx, y - cy, hw, hh, radius};
  };
  const Vertex a = v(x0, y0, q.colourTop), b = v(x1, y0, q.colourTop),
               c = v(x1, y1, q.colourBottom), d = v(x0, y1, q.colourBottom);
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiRenderer::AppendText(const UiText& t) {
  Font& font = t.bold ? *bold_ : *regular_;
  const TextLayout layout = font.Layout(t.text, t.x, t.y, t.size, t.align);
  for (const GlyphQuad& g : layout.quads) {
    const float x0 = g.rect.x, y0 = g.rect.y, x1 = g.rect.x + g.rect.w, y1 = g.rect.y + g.rect.h;
    auto v = [&](float x, float y, float u, float vv) {
      return Vertex{x, y, u, vv, t.colour.r, t.colour.g, t.colour.b, t.colour.a, 0, 0, 0, 0, 0};
    };
    const Vertex a = v(x0, y0, g.uvMin.x, g.uvMin.y), b = v(x1, y0, g.uvMax.x, g.uvMin.y),
                 c = v(x1, y1, g.uvMax.x, g.uvMax.y), d = v(x0, y1, g.uvMin.x, g.uvMax.y);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  }
}

void UiRenderer::Draw(const UiDrawList& list, int screenWidth, int screenHeight) {
  if (list.Empty() || screenWidth <= 0 || screenHeight <= 0) return;
  vertices_.clear();
  batches_.clear();

  std::vector<int> layers;
  for (const auto& t : list.triangles) layers.push_back(t.layer);
  for (const auto& q : list.quads) layers.push_back(q.layer);
  for (const auto& t : list.texts) layers.push_back(t.layer);
  std::sort(layers.begin(), layers.end());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());

  for (int layer : layers) {
    for (const UiTriangles& tris : list.triangles) {
      if (tris.layer != layer) continue;
      const std::size_t first = vertices_.size();
      const std::size_t usable = tris.vertices.size() - tris.vertices.size() % 3;
      for (std::size_t i = 0; i < usable; ++i) {
        const UiVertex& u = tris.vertices[i];
        vertices_.push_back(Vertex{u.position.x, u.position.y, 0, 0, u.colour.r, u.colour.g,
                                   u.colour.b, u.colour.a, 0, 0, 0, 0, 0});
      }
      Push(0, whiteTexture_, first);
    }
    for (const UiQuad& q : list.quads) {
      if (q.layer != layer) continue;
      unsigned tex = whiteTexture_;
      if (q.image != 0) {
        if (q.image > images_.size()) throw std::out_of_range("UiQuad: unknown image id");
        tex = images_[q.image - 1];
      }
      const std::size_t first = vertices_.size();
      AppendQuad(q);
      Push(1, tex, first);
    }
    for (const UiText& t : list.texts) {
      if (t.layer != layer) continue;
      Font& font = t.bold ? *bold_ : *regular_;
      const unsigned tex = AtlasTexture(t.bold, font.Atlas(t.size));
      const std::size_t first = vertices_.size();
      AppendText(t);
      Push(2, tex, first);
    }
  }
  if (vertices_.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  shader_->Use();
  shader_->Set("uScreen", glm::vec2(screenWidth, screenHeight));
  shader_->Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > vboCapacity_) {
    vboCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  int currentMode = -1;
  for (const Batch& b : batches_) {
    if (b.mode != currentMode) {
      shader_->Set("uMode", b.mode);
      currentMode = b.mode;
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace bw::render
