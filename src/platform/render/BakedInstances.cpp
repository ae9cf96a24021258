// Baking copies of a mesh: the same sums the world shader does per copy, done once on the CPU.
#include "platform/render/BakedInstances.h"

#include <limits>
#include <stdexcept>

namespace bw::render {

namespace {

// Writes the copies' vertices from `v` on; the caller has made room.
void WriteVertices(const MeshData& mesh, std::span<const Instance> instances, BakedVertex* v) {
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

}  // namespace

void BakeInstanceVertices(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out) {
  out.vertices.resize(mesh.vertices.size() * instances.size());
  WriteVertices(mesh, instances, out.vertices.data());
}

void AppendInstances(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out) {
  const std::size_t n = mesh.vertices.size(), before = out.vertices.size();
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (n != 0 && (before > kMax || instances.size() > (kMax - before) / n))
    throw std::length_error("BakeInstances: too many copies for 32-bit indices");
  out.vertices.resize(before + n * instances.size());
  WriteVertices(mesh, instances, out.vertices.data() + before);
  const std::size_t firstIndex = out.indices.size();
  out.indices.resize(firstIndex + mesh.indices.size() * instances.size());
  std::uint32_t* i = out.indices.data() + firstIndex;
  for (std::size_t k = 0; k < instances.size(); ++k) {
    const auto base = static_cast<std::uint32_t>(before + k * n);
    for (std::uint32_t index : mesh.indices) *i++ = base + index;
  }
}

void BakeInstances(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out) {
  out.vertices.clear();
  out.indices.clear();
  AppendInstances(mesh, instances, out);
}

}  // namespace bw::render
