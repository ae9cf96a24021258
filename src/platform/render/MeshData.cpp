// Bounds of CPU-side meshes.
#include "platform/render/MeshData.h"

namespace bw::render {

Aabb MeshData::Bounds() const {
  if (vertices.empty()) return Aabb{};
  Aabb box = Aabb::Inverted();
  for (const MeshVertex& v : vertices) box.Include(v.position);
  return box;
}

}  // namespace bw::render
