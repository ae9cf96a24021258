// Distance bands of instanced batches, and particles in view.
#include "platform/render/DrawRange.h"

#include <algorithm>
#include <cmath>

namespace bw::render {

// Decides what gets drawn by distance and by view. Whole chunks are tested first against their
// bounds; batches marked perCopy then need each copy tested by its root, since a chunk can
// straddle a band's edge. Scatter recipes supply the bands, and a separate sphere test gathers the
// copies inside the frustum.
float NearestDistance(const Aabb& box, const glm::vec3& eye) {
  return glm::distance(glm::clamp(eye, box.min, box.max), eye);
}

float FarthestDistance(const Aabb& box, const glm::vec3& eye) {
  // The farthest corner, axis by axis.
  const glm::vec3 far = glm::max(glm::abs(box.min - eye), glm::abs(box.max - eye));
  return glm::length(far);
}

bool ChunkInRange(const InstanceBatchDraw& batch, const Aabb& bounds, const glm::vec3& eye, float farPlane) {
  const float maxDist = batch.maxDistance > 0.0f ? batch.maxDistance : farPlane;
  const float nearest = NearestDistance(bounds, eye);
  if (nearest > maxDist) return false;
  // With minDistance 50 and a box reaching from 40 to 60, a perCopy batch keeps the chunk because
  // some copies may lie past 50; otherwise its nearest point, 40, rejects it.
  if (batch.perCopy) return FarthestDistance(bounds, eye) >= batch.minDistance;
  return nearest >= batch.minDistance;
}

bool CopyInRange(const InstanceBatchDraw& batch, const glm::vec3& root, const glm::vec3& eye) {
  if (!batch.perCopy) return true;
  const float d = glm::distance(root, eye);
  // The lower bound is inclusive and the upper exclusive, so where two bands meet at 60, a copy at
  // exactly 60 is drawn by the farther one only.
  return d >= batch.minDistance && (batch.maxDistance <= 0.0f || d < batch.maxDistance);
}

std::vector<ScatterBand> ScatterBands(const ScatterRecipe& recipe) {
  const bool hasFar =
      std::any_of(recipe.far.begin(), recipe.far.end(), [](ModelId m) { return m != kNoModel; });
  if (!hasFar) return {ScatterBand{false, recipe.nearChunk, {0, recipe.nearUntil, 0.0f, false}}};
  return {ScatterBand{false, recipe.nearChunk, {0, recipe.nearUntil, 0.0f, true}},
          ScatterBand{true, recipe.farChunk, {0, 0.0f, recipe.nearUntil, true}}};
}

void CopiesInView(const Aabb& meshBounds, std::span<const Instance> copies, const Frustum& view,
                  std::vector<Instance>& out) {
  // Replaces what out held, so copies must not view out's own elements.
  out.clear();
  const glm::vec3 centre = (meshBounds.min + meshBounds.max) * 0.5f;
  const float radius = glm::length(meshBounds.max - meshBounds.min) * 0.5f;
  for (const Instance& c : copies) {
    // The longest of the turned axes bounds how far the copy stretches the sphere.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(c.model[0]), glm::vec3(c.model[0])),
                                            glm::dot(glm::vec3(c.model[1]), glm::vec3(c.model[1])),
                                            glm::dot(glm::vec3(c.model[2]), glm::vec3(c.model[2]))}));
    // The sphere encloses the mesh box: a 2 by 2 by 2 box has radius about 1.73, and a copy
    // stretched threefold along one axis is tested with about 5.2.
    if (view.Intersects(glm::vec3(c.model * glm::vec4(centre, 1.0f)), radius * scale)) out.push_back(c);
  }
}

}  // namespace bw::render
