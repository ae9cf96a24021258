// ShelfPages: places rectangles (glyph atlases of every font and size) on shared texture pages,
// in shelves: left to right along the open shelf of a page, a new shelf under it when the
// rectangle does not fit, a new page when no page has room. Text of all sizes then samples one
// texture, so the UI draws it in one call where nothing overlaps. Pure arithmetic, no GL.
// Depends on: nothing.
#pragma once

#include <vector>

namespace bw::render {

struct PagePlace {
  int page = 0;
  int x = 0, y = 0;  // the rectangle's top-left texel on its page
};

class ShelfPages {
 public:
  // Pages of `width` x `height` texels; placed rectangles keep `gap` empty texels between them
  // (so filtering never reaches a neighbour). Throws std::invalid_argument unless both sizes
  // are positive and the gap is not negative.
  ShelfPages(int width, int height, int gap = 1);
  // Throws std::invalid_argument for a rectangle that is empty or larger than a page.
  PagePlace Place(int width, int height);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Shelf {
    int y = 0, height = 0, usedWidth = 0;
  };
  int width_, height_, gap_;
  std::vector<Shelf> pages_;  // each page's open (lowest) shelf
};

}  // namespace bw::render
