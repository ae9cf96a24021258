// InstanceChunks: splits a large instance set (a forest, a meadow of grass) into square ground
// cells so each cell can be culled by its bounds; a set of several meshes (grass tufts of three
// shapes, trees of three kinds) shares the cells. Pure maths, no GL.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/render/Aabb.h"
#include "platform/render/RenderFrame.h"

namespace bw::render {

struct InstanceChunk {
  // World bounds of every instance in the chunk (mesh bounds transformed) and of their roots
  // (translations), so a chunk's distance range always holds the distance of each copy's root.
  Aabb bounds;
  std::vector<Instance> instances;
  long row = 0, column = 0;  // the cell: floor(z / cellSize), floor(x / cellSize)
};

// Groups instances by the XZ cell of their translation. `cellSize` must be positive. Chunks come
// back in a fixed order (by cell row, then column) so the result does not depend on hashing.
std::vector<InstanceChunk> SplitIntoChunks(std::span<const Instance> instances,
                                           const Aabb& meshBounds, float cellSize);

// The copies of one mesh in a set of several.
struct ChunkGroup {
  Aabb meshBounds;
  std::span<const Instance> instances;
};
// A cell of a set of several meshes: the bounds of all its copies and, for each group with
// copies there, the group's index and those copies.
struct GroupChunk {
  Aabb bounds;
  long row = 0, column = 0;
  struct Part {
    std::size_t group = 0;
    std::vector<Instance> instances;
  };
  std::vector<Part> parts;
};
// Each group split by `cellSize` as SplitIntoChunks does, the parts of one cell gathered (in
// group order), the cells in row then column order.
std::vector<GroupChunk> SplitGroupsIntoChunks(std::span<const ChunkGroup> groups, float cellSize);

}  // namespace bw::render
