// AdSize: the two banner formats the game asks for, with their sizes in density-independent
// pixels. Depends only on the standard library.
#pragma once

namespace bw::ads {

enum class AdSize {
  Banner,           // 320x50, the strip along a screen edge
  MediumRectangle,  // 300x250, the box shown on pause and results screens
};

int Width(AdSize size);
int Height(AdSize size);

}  // namespace bw::ads
