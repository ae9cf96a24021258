// UiDrawList: what the UI wants on screen this frame, in pixel coordinates with the origin at the
// top-left. UI components fill it; UiRenderer draws it. Depends on GLM only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace bw::render {

using UiImageId = std::uint32_t;  // 0 means "no image": a plain coloured quad
enum class TextAlign { Left, Centre, Right };

struct UiRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// A soft shadow under a quad, in its own rectangle, corner radius and top-to-bottom gradient.
// A rectangle of no size means none.
struct UiShadow {
  UiRect rect;
  float cornerRadius = 0.0f;
  glm::vec4 colourTop{0.0f}, colourBottom{0.0f};
  bool Present() const { return rect.w > 0.0f && rect.h > 0.0f; }
};

// A screen quad. Top and bottom colours give a vertical gradient (equal for a solid fill).
// `fill` cuts the quad from the right, as progress bars and fill images need; the image keeps
// its full-size mapping, so it is revealed rather than squeezed.
// With `rim` > 0 the quad is a framed panel in one draw: a band `rim` pixels wide in
// `rimColour` round a face in the gradient colours, blended as the face quad drawn over a
// rim-coloured quad would be, at half the pixels (the gradient spans the whole quad). Images
// and fills ignore the rim.
// A `shadow` is painted under the quad as a quad of its own drawn just before it would be; a
// framed panel draws it in the same pass, so the shadow's pixels under the face cost nothing.
struct UiQuad {
  UiRect rect;
  glm::vec4 colourTop{1.0f};
  glm::vec4 colourBottom{1.0f};
  float cornerRadius = 0.0f;
  float fill = 1.0f;
  UiImageId image = 0;
  int layer = 0;
  float rim = 0.0f;
  glm::vec4 rimColour{0.0f};
  UiShadow shadow;
};

// A shadow as the quad of its own it is painted as, when it is not drawn with its panel.
inline UiQuad ShadowQuad(const UiShadow& shadow) {
  UiQuad q;
  q.rect = shadow.rect;
  q.cornerRadius = shadow.cornerRadius;
  q.colourTop = shadow.colourTop;
  q.colourBottom = shadow.colourBottom;
  return q;
}

// `y` is the top of the first line box; `x` is the left edge, the centre or the right edge
// depending on `align`. '\n' starts a new line.
struct UiText {
  std::string text;
  float x = 0.0f, y = 0.0f;
  float size = 20.0f;
  glm::vec4 colour{1.0f};
  TextAlign align = TextAlign::Left;
  bool bold = false;
  int layer = 0;
};

// Free-form coloured triangles for shapes quads cannot make (the scope ring, the reticle).
struct UiVertex {
  glm::vec2 position{0.0f};
  glm::vec4 colour{1.0f};
};

struct UiTriangles {
  std::vector<UiVertex> vertices;  // three per triangle
  int layer = 0;
};

// Layers draw in ascending order; inside a layer triangles come first, then quads, then text.
struct UiDrawList {
  std::vector<UiQuad> quads;
  std::vector<UiText> texts;
  std::vector<UiTriangles> triangles;

  UiQuad& AddQuad(const UiRect& rect, const glm::vec4& colour, float cornerRadius = 0.0f,
                  int layer = 0) {
    UiQuad q;
    q.rect = rect;
    q.colourTop = q.colourBottom = colour;
    q.cornerRadius = cornerRadius;
    q.layer = layer;
    quads.push_back(q);
    return quads.back();
  }
  UiText& AddText(std::string text, float x, float y, float size, const glm::vec4& colour,
                  TextAlign align = TextAlign::Left, bool bold = false, int layer = 0) {
    texts.push_back(UiText{std::move(text), x, y, size, colour, align, bold, layer});
    return texts.back();
  }
  bool Empty() const { return quads.empty() && texts.empty() && triangles.empty(); }
  // The layers in use, each once, in drawing order.
  std::vector<int> Layers() const {
    std::vector<int> layers;
    layers.reserve(quads.size() + texts.size() + triangles.size());
    for (const auto& t : triangles) layers.push_back(t.layer);
    for (const auto& q : quads) layers.push_back(q.layer);
    for (const auto& t : texts) layers.push_back(t.layer);
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    return layers;
  }
  void Clear() {
    quads.clear();
    texts.clear();
    triangles.clear();
  }
};

}  // namespace bw::render
