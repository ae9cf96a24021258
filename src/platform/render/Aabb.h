// Aabb: an axis-aligned box used for culling and for instance chunk bounds. Depends on GLM.
#pragma once

#include <glm/glm.hpp>

namespace bw::render {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 Centre() const { return (min + max) * 0.5f; }
  glm::vec3 Extent() const { return (max - min) * 0.5f; }
  // Grows the box to hold the point.
  void Include(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Include(const Aabb& other) {
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
  }
  // A box that any Include() replaces, for accumulating bounds from nothing.
  static Aabb Inverted() { return Aabb{glm::vec3(1e30f), glm::vec3(-1e30f)}; }
};

// The smallest world box that holds `box` after `transform` (rotation, scale, translation).
Aabb TransformAabb(const Aabb& box, const glm::mat4& transform);

}  // namespace bw::render
