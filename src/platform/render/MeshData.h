// MeshData: the CPU-side description of a mesh (interleaved position, normal, colour and an
// index list). Builders produce it, tests inspect it and Mesh uploads it. Depends on GLM only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Aabb.h"

namespace bw::render {

// One vertex as the GPU sees it. Colours stand in for textures, so every vertex carries one.
struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 colour{1.0f};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;

  std::size_t TriangleCount() const { return indices.size() / 3; }
  bool Empty() const { return indices.empty(); }
  // Bounds of every vertex; an empty mesh gives an empty box at the origin.
  Aabb Bounds() const;
};

}  // namespace bw::render

namespace bw::render {

// Replaces every normal with the area-weighted average of its triangles' normals; used after
// a shape has been pushed about (rocks, terrain-like lumps).
void RecomputeSmoothNormals(MeshData& mesh);

}  // namespace bw::render
