// ScopeOverlay: the telescopic-sight view in screen space: black around a circular window with
// a soft edge, and a duplex reticle (thin centre cross, heavy outer posts, a centre dot).
// Appends to a UiDrawList. Depends on UiDrawList only.
#pragma once

#include "platform/render/UiDrawList.h"

namespace bw::render::models {

struct ScopeStyle {
  float windowFraction = 0.46f;  // window radius as a fraction of the smaller screen side
  glm::vec4 reticleColour{0.03f, 0.03f, 0.03f, 1.0f};
  int segments = 96;
  int layer = -10;  // beneath the HUD
  // True when the frame's worldClip is ScopeWindowRect: the renderer already leaves the screen
  // black outside that square, so the surround only needs to fill its corners.
  bool worldClipped = false;
};

void AppendScopeOverlay(UiDrawList& list, float screenWidth, float screenHeight,
                        const ScopeStyle& style = {});
// The square around the lens window, for RenderFrame::worldClip while scoped.
UiRect ScopeWindowRect(float screenWidth, float screenHeight, const ScopeStyle& style = {});

}  // namespace bw::render::models
