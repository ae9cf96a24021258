// Scope overlay geometry: an annulus from the window edge to beyond the screen corners, a
// narrow alpha ramp inside the edge for the lens vignette, then reticle quads.
#include "platform/render/models/ScopeOverlay.h"

#include <algorithm>
#include <cmath>

namespace bw::render::models {

void AppendScopeOverlay(UiDrawList& list, float w, float h, const ScopeStyle& style) {
  const glm::vec2 c(w * 0.5f, h * 0.5f);
  const float r = std::min(w, h) * style.windowFraction;
  const float outer = std::sqrt(w * w + h * h);  // past every corner
  const float soft = r * 0.92f;
  const int n = std::max(16, style.segments);
  UiTriangles tris;
  tris.layer = style.layer;
  // `toSquare` ends each spoke on the clip square's edge instead of at radius r1.
  auto ring = [&](float r0, float r1, const glm::vec4& c0, const glm::vec4& c1, bool toSquare) {
    for (int i = 0; i < n; ++i) {
      const float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
      const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
      auto reach = [&](const glm::vec2& d) {
        return toSquare ? r / std::max(std::fabs(d.x), std::fabs(d.y)) + 1.0f : r1;
      };
      const UiVertex p0{c + d0 * r0, c0}, p1{c + d1 * r0, c0}, q0{c + d0 * reach(d0), c1},
          q1{c + d1 * reach(d1), c1};
      tris.vertices.insert(tris.vertices.end(), {p0, q0, q1, p0, q1, p1});
    }
  };
  const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f), clear(0.0f, 0.0f, 0.0f, 0.0f);
  ring(soft, r, clear, glm::vec4(0.0f, 0.0f, 0.0f, 0.85f), false);
  ring(r, outer, black, black, style.worldClipped);
  list.triangles.push_back(std::move(tris));

  // Duplex reticle: hairlines near the centre, heavy posts from 40% of the radius outwards.
  const float thin = std::max(1.0f, r * 0.004f), thick = std::max(3.0f, r * 0.018f);
  const float post = r * 0.4f;
  auto bar = [&](float x, float y, float bw, float bh) {
    list.AddQuad({x, y, bw, bh}, style.reticleColour, 0.0f, style.layer + 1);
  };
  bar(c.x - r, c.y - thin * 0.5f, 2.0f * r, thin);
  bar(c.x - thin * 0.5f, c.y - r, thin, 2.0f * r);
  bar(c.x - r, c.y - thick * 0.5f, r - post, thick);
  bar(c.x + post, c.y - thick * 0.5f, r - post, thick);
  bar(c.x - thick * 0.5f, c.y + post, thick, r - post);
  bar(c.x - thick * 0.5f, c.y - r, thick, r - post);
  const float dot = thin * 3.0f;
  list.AddQuad({c.x - dot * 0.5f, c.y - dot * 0.5f, dot, dot}, glm::vec4(0.75f, 0.08f, 0.05f, 1.0f),
               dot * 0.5f, style.layer + 2);
}

UiRect ScopeWindowRect(float w, float h, const ScopeStyle& style) {
  const float r = std::min(w, h) * style.windowFraction;
  return UiRect{w * 0.5f - r, h * 0.5f - r, 2.0f * r, 2.0f * r};
}

}  // namespace bw::render::models
