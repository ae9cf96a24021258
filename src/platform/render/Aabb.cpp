// Box transform for culling; each world axis takes the absolute contribution of each local axis.
#include "platform/render/Aabb.h"

#include <cmath>

namespace bw::render {

Aabb TransformAabb(const Aabb& box, const glm::mat4& transform) {
  const glm::vec3 centre = glm::vec3(transform * glm::vec4(box.Centre(), 1.0f));
  const glm::vec3 extent = box.Extent();
  glm::vec3 worldExtent(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    for (int col = 0; col < 3; ++col) {
      worldExtent[axis] += std::fabs(transform[col][axis]) * extent[col];
    }
  }
  return Aabb{centre - worldExtent, centre + worldExtent};
}

}  // namespace bw::render
