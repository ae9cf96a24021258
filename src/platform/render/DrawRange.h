// DrawRange: which chunks of an instanced set a batch draws and which of their copies show, by
// distance from the camera, and the distance bands each scattered kind is drawn in (near and
// far shapes). Pure maths, no GL: the renderer culls chunks with ChunkInRange and the world
// shader applies CopyInRange's rule, so both can be checked without a GPU.
// Depends on: Aabb, RenderFrame (InstanceBatchDraw), ModelTable (ScatterRecipe).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Aabb.h"
#include "platform/render/ModelTable.h"
#include "platform/render/RenderFrame.h"

namespace bw::render {

// Distance from `eye` to the nearest and to the farthest point of `box`.
float NearestDistance(const Aabb& box, const glm::vec3& eye);
float FarthestDistance(const Aabb& box, const glm::vec3& eye);

// Whether `batch` draws a chunk with these bounds (before the frustum test). A 0 maxDistance
// stands for `farPlane`. For a per-copy batch the chunk is drawn when any point of it is in the
// band, so every copy whose root is in the band (and inside its chunk's bounds) is drawn.
bool ChunkInRange(const InstanceBatchDraw& batch, const Aabb& bounds, const glm::vec3& eye, float farPlane);
// Whether a copy rooted at `root`, in a chunk that is drawn, shows: always for a per-chunk
// batch; for a per-copy batch when minDistance <= distance < maxDistance (0: no upper limit).
// The world shader applies the same rule to each copy's root.
bool CopyInRange(const InstanceBatchDraw& batch, const glm::vec3& root, const glm::vec3& eye);

// One instanced set a scattered kind is drawn with: its shapes (near or far), the ground cell
// its copies are chunked by, and how the set's batch is drawn (`draw.set` left 0).
struct ScatterBand {
  bool far = false;
  float cellSize = 48.0f;
  InstanceBatchDraw draw;
};
// A kind with far shapes is drawn as a near and a far band that switch per copy at
// `nearUntil`, so every copy is drawn by exactly one of them at any camera position; a kind
// without is one near band cut off by its chunks' distance.
std::vector<ScatterBand> ScatterBands(const ScatterRecipe& recipe);

}  // namespace bw::render
