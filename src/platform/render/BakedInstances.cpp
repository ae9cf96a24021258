// Baking copies of a mesh: the same sums the world shader does per copy, done once on the CPU.
#include "platform/render/BakedInstances.h"

#include <limits>
#include <stdexcept>

namespace bw::render {

void BakeInstanceVertices(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out) {
  const std::size_t n = mesh.vertices.size();
  out.vertices.resize(n * instances.size());
  BakedVertex* v = out.vertices.data();
  for (const Instance& inst : instances) {
    const glm::mat3 turn(inst.model);
    const glm::vec3 origin(inst.model[3]);
    for (const MeshVertex& src : mesh.vertices) {
      v->offset = turn * src.position;
      // Left unnormalised: the shader normalises after turning, as it does for an instance.
      v->normal = turn * src.normal;
      v->colour = src.colour;
      v->origin = origin;
      v->tint = inst.tint;
      ++v;
    }
  }
}

void BakeInstances(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out) {
  const std::size_t n = mesh.vertices.size();
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (n != 0 && instances.size() > kMax / n)
    throw std::length_error("BakeInstances: too many copies for 32-bit indices");
  BakeInstanceVertices(mesh, instances, out);
  out.indices.resize(mesh.indices.size() * instances.size());
  std::uint32_t* i = out.indices.data();
  for (std::size_t k = 0; k < instances.size(); ++k) {
    const auto base = static_cast<std::uint32_t>(k * n);
    for (std::uint32_t index : mesh.indices) *i++ = base + index;
  }
}

}  // namespace bw::render
