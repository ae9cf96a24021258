// Frustum: six planes taken from a view-projection matrix, used to drop draws and instance
// chunks that cannot be seen. Pure maths on GLM so it is testable without a GPU.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/render/Aabb.h"

namespace bw::render {

class Frustum {
 public:
  // Planes point inwards: a point is inside when every plane gives a non-negative distance.
  static Frustum FromMatrix(const glm::mat4& viewProjection);

  bool Contains(const glm::vec3& point) const;
  // Conservative: may keep a box just outside a corner, never drops a visible one.
  bool Intersects(const Aabb& box) const;
  bool Intersects(const glm::vec3& centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace bw::render
