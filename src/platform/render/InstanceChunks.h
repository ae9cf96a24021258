// InstanceChunks: splits a large instance set (a forest, a meadow of grass) into square ground
// cells so each cell can be culled by its bounds. Pure maths, no GL.
#pragma once

#include <span>
#include <vector>

#include "platform/render/Aabb.h"
#include "platform/render/RenderFrame.h"

namespace bw::render {

struct InstanceChunk {
  Aabb bounds;  // world bounds of every instance in the chunk (mesh bounds transformed)
  std::vector<Instance> instances;
  long row = 0, column = 0;  // the cell: floor(z / cellSize), floor(x / cellSize)
};

// Groups instances by the XZ cell of their translation. `cellSize` must be positive. Chunks come
// back in a fixed order (by cell row, then column) so the result does not depend on hashing.
std::vector<InstanceChunk> SplitIntoChunks(std::span<const Instance> instances,
                                           const Aabb& meshBounds, float cellSize);

}  // namespace bw::render
