// UiBatches: gathers the UI's pieces (a quad, a text, a set of triangles) into as few draw calls
// as the picture allows. Pieces come in painting order; a piece joins the latest call of its own
// kind (program and texture) when nothing painted since overlaps it, so every pair of
// overlapping pieces keeps its order and the screen ends up the same. A software rasteriser
// pays some 20 us a call, and a heads-up display alternates panel, frame and text a dozen
// times. Pure logic, no GL. Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <vector>

namespace bw::render {

// A piece's screen box (pixels, min and max corners). Boxes that only touch do not overlap: a
// pixel on the shared edge is rasterised by one side only.
struct UiBox {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  bool Overlaps(const UiBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class UiBatches {
 public:
  // A run of vertices in the caller's list, drawn as one piece.
  struct Piece {
    std::size_t first = 0, count = 0;
    UiBox box;
  };
  struct Batch {
    int kind = 0;
    unsigned texture = 0;
    std::vector<Piece> pieces;  // in painting order
  };

  void Clear() { batches_.clear(); }
  // Adds a piece painted after every piece added before it. Empty pieces are dropped.
  void Add(int kind, unsigned texture, std::size_t first, std::size_t count, const UiBox& box);
  // The calls in drawing order.
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  std::vector<Batch> batches_;
};

}  // namespace bw::render
