// Bounds of CPU-side meshes.
#include "platform/render/MeshData.h"

namespace bw::render {

// Measures a mesh by growing an inverted box over its vertices, and rebuilds smooth normals by
// summing face normals at each vertex.
Aabb MeshData::Bounds() const {
  if (vertices.empty()) return Aabb{};
  Aabb box = Aabb::Inverted();
  for (const MeshVertex& v : vertices) box.Include(v.position);
  return box;
}

}  // namespace bw::render

namespace bw::render {

void RecomputeSmoothNormals(MeshData& mesh) {
  std::vector<glm::vec3> acc(mesh.vertices.size(), glm::vec3(0.0f));
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    // Left unnormalised: its length is twice the triangle's area, which supplies the weighting.
    const glm::vec3 n = glm::cross(mesh.vertices[b].position - mesh.vertices[a].position,
                                   mesh.vertices[c].position - mesh.vertices[a].position);
    acc[a] += n;
    acc[b] += n;
    acc[c] += n;
  }
  // A vertex in no triangle, or whose face normals cancel, sums to zero and points up.
  for (std::size_t i = 0; i < acc.size(); ++i) {
    const float len = glm::length(acc[i]);
    mesh.vertices[i].normal = len > 1e-12f ? acc[i] / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

}  // namespace bw::render
