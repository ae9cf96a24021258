// Shelf packing of atlases onto pages.
#include "platform/render/ShelfPages.h"

#include <stdexcept>
#include <string>

namespace bw::render {

ShelfPages::ShelfPages(int width, int height, int gap) : width_(width), height_(height), gap_(gap) {
  if (width <= 0 || height <= 0 || gap < 0) throw std::invalid_argument("ShelfPages: bad page size or gap");
}

PagePlace ShelfPages::Place(int width, int height) {
  if (width <= 0 || height <= 0 || width > width_ || height > height_)
    throw std::invalid_argument("ShelfPages: a rectangle of " + std::to_string(width) + "x" +
                                std::to_string(height) + " does not fit a page");
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    Shelf& s = pages_[p];
    const int x = s.usedWidth == 0 ? 0 : s.usedWidth + gap_;
    // Along the open shelf when there is room to the right; it is the lowest shelf, so it may
    // grow taller while the page has room under it.
    if (x + width <= width_ && s.y + height <= height_) {
      s.usedWidth = x + width;
      if (height > s.height) s.height = height;
      return {static_cast<int>(p), x, s.y};
    }
    // A new shelf under the open one.
    const int y = s.y + s.height + gap_;
    if (y + height <= height_) {
      s = Shelf{y, height, width};
      return {static_cast<int>(p), 0, y};
    }
  }
  pages_.push_back(Shelf{0, height, width});
  return {static_cast<int>(pages_.size()) - 1, 0, 0};
}

}  // namespace bw::render
