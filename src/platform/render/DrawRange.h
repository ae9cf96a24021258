// DrawRange: which chunks of an instanced set a batch draws and which of their copies show, by
// distance from the camera, the distance bands each scattered kind is drawn in (near and far
// shapes), and which copies of a particle batch can be in view. Pure maths, no GL: the renderer
// culls chunks with ChunkInRange and particles with CopiesInView, and the world shader applies
// CopyInRange's rule, so all can be checked without a GPU.
// Depends on: Aabb, Frustum, RenderFrame (InstanceBatchDraw, Instance), ModelTable (ScatterRecipe).
#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Aabb.h"
#include "platform/render/Frustum.h"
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

// Appends to `out` (cleared first) the copies, in their order, of a mesh with these local
// bounds whose bounding sphere reaches into `view`; a copy left out cannot put a pixel on
// screen. Particles (snow, rain, blood) fill the space all round the camera and are baked every
// frame, so most of them would otherwise be transformed and clipped for nothing.
void CopiesInView(const Aabb& meshBounds, std::span<const Instance> copies, const Frustum& view,
                  std::vector<Instance>& out);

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
