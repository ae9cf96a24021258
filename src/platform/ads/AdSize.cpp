// AdSize: widths and heights of the banner formats. Depends on AdSize.h only.
#include "platform/ads/AdSize.h"

#include <stdexcept>

namespace bw::ads {

int Width(AdSize size) {
  switch (size) {
    case AdSize::Banner: return 320;
    case AdSize::MediumRectangle: return 300;
  }
  throw std::invalid_argument("ads: unknown AdSize value");
}

int Height(AdSize size) {
  switch (size) {
    case AdSize::Banner: return 50;
    case AdSize::MediumRectangle: return 250;
  }
  throw std::invalid_argument("ads: unknown AdSize value");
}

}  // namespace bw::ads
