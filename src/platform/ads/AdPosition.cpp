// AdPosition: banner placement on a screen. Depends on AdPosition.h.
#include "platform/ads/AdPosition.h"

#include <stdexcept>

namespace bw::ads {

// Works out the ad's top-left corner: right and bottom placements subtract its width or height
// from the screen's.
PixelRect PlaceAd(AdSize size, AdPosition position, int screenWidth, int screenHeight) {
  const int w = Width(size);
  const int h = Height(size);
  switch (position) {
    // A 320-wide banner on a 1080-wide screen gets x = 380; on a 300-wide screen x is -10.
    case AdPosition::Top: return {(screenWidth - w) / 2, 0, w, h};
    case AdPosition::TopLeft: return {0, 0, w, h};
    case AdPosition::TopRight: return {screenWidth - w, 0, w, h};
    case AdPosition::BottomLeft: return {0, screenHeight - h, w, h};
    case AdPosition::BottomRight: return {screenWidth - w, screenHeight - h, w, h};
  }
  throw std::invalid_argument("ads: unknown AdPosition value");
}

}  // namespace bw::ads
