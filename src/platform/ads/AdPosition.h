// AdPosition: where on the screen a banner sits, and the pixel rectangle that follows from a
// position, a size and the screen size. Depends on AdSize.h.
#pragma once

#include "platform/ads/AdSize.h"

namespace bw::ads {

enum class AdPosition {
  Top,          // along the top edge, centred horizontally
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// A rectangle in screen pixels; the origin is the top-left corner and y grows downwards.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// One ad pixel is one screen pixel on the desktop. The rectangle is not clamped: a screen
// narrower than the ad gets a rectangle that runs past its edges, as a phone would show it.
PixelRect PlaceAd(AdSize size, AdPosition position, int screenWidth, int screenHeight);

}  // namespace bw::ads
