// Chunking by ground cell: an ordered map keeps the output stable between runs.
#include "platform/render/InstanceChunks.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace bw::render {

// Buckets copies by the ground cell under their translation, in a map ordered by row and then
// column, and moves the finished chunks out in that order. The several-mesh version runs this
// split once per group and folds the results together by cell.
std::vector<InstanceChunk> SplitIntoChunks(std::span<const Instance> instances,
                                           const Aabb& meshBounds, float cellSize) {
  // Written as a negated test so that NaN is refused along with zero and negatives.
  if (!(cellSize > 0.0f)) throw std::invalid_argument("SplitIntoChunks: cell size must be positive");
  std::map<std::pair<long, long>, InstanceChunk> cells;
  for (const Instance& inst : instances) {
    const glm::vec3 t(inst.model[3]);
    // Floor, not a plain cast: with 24-unit cells x = -5 must land in column -1, while truncation
    // would put it in column 0 beside x = 5.
    const std::pair<long, long> key{static_cast<long>(std::floor(t.z / cellSize)),
                                    static_cast<long>(std::floor(t.x / cellSize))};
    auto [it, inserted] = cells.try_emplace(key);
    Aabb box = TransformAabb(meshBounds, inst.model);
    box.Include(t);
    if (inserted) {
      it->second.bounds = box;
      it->second.row = key.first;
      it->second.column = key.second;
    } else {
      it->second.bounds.Include(box);
    }
    it->second.instances.push_back(inst);
  }
  std::vector<InstanceChunk> out;
  out.reserve(cells.size());
  for (auto& [key, chunk] : cells) out.push_back(std::move(chunk));
  return out;
}

std::vector<GroupChunk> SplitGroupsIntoChunks(std::span<const ChunkGroup> groups, float cellSize) {
  std::map<std::pair<long, long>, GroupChunk> cells;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (InstanceChunk& c : SplitIntoChunks(groups[g].instances, groups[g].meshBounds, cellSize)) {
      auto [it, inserted] = cells.try_emplace({c.row, c.column});
      if (inserted) {
        it->second.bounds = c.bounds;
        it->second.row = c.row;
        it->second.column = c.column;
      } else {
        it->second.bounds.Include(c.bounds);
      }
      // A group yields a cell at most once, so each part here has a different group index.
      it->second.parts.push_back(GroupChunk::Part{g, std::move(c.instances)});
    }
  }
  std::vector<GroupChunk> out;
  out.reserve(cells.size());
  for (auto& [key, chunk] : cells) out.push_back(std::move(chunk));
  return out;
}

}  // namespace bw::render
