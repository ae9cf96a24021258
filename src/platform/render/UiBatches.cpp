// Joining a piece to an earlier call: walk back over the calls painted since, stopping at the
// first one that overlaps it.
#include "platform/render/UiBatches.h"

namespace bw::render {

void UiBatches::Add(int kind, unsigned texture, std::size_t first, std::size_t count, const UiBox& box) {
  if (count == 0) return;
  const Piece piece{first, count, box};
  for (std::size_t j = batches_.size(); j-- > 0;) {
    Batch& b = batches_[j];
    if (b.kind == kind && b.texture == texture) {
      b.pieces.push_back(piece);
      return;
    }
    bool blocked = false;
    for (const Piece& p : b.pieces)
      if (p.box.Overlaps(box)) {
        blocked = true;
        break;
      }
    if (blocked) break;
  }
  batches_.push_back(Batch{kind, texture, {piece}});
}

}  // namespace bw::render
