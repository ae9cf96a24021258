// Skinning: a mesh bound to a skeleton (up to four bones per vertex with weights that sum to
// one) and the linear-blend skinning that poses it on the CPU. Posing on the CPU keeps the
// world shader the same for every mesh; an animal has at most a few thousand vertices, which
// costs far less than rasterising them under a software renderer.
// Depends on MeshData and GLM.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace bw::render {

inline constexpr int kMaxBoneInfluences = 4;

struct BoneInfluence {
  std::array<std::uint8_t, kMaxBoneInfluences> bone{};
  std::array<float, kMaxBoneInfluences> weight{};  // sums to 1; unused slots weigh 0
};

// The mesh in its bind pose plus one influence per vertex.
struct SkinnedMesh {
  MeshData bind;
  std::vector<BoneInfluence> influences;
};

// Keeps the heaviest four of any number of (bone, weight) pairs and scales them to sum to 1.
// Throws std::invalid_argument when no weight is positive.
BoneInfluence MakeInfluence(std::span<const std::pair<int, float>> weights);

// Writes the posed mesh into `out` (resized to match; indices copied once). `skin[b]` takes a
// bind-pose point to its posed place for bone b (the bone's posed matrix times its inverse
// bind matrix). Normals go through the same blend and are renormalised.
void SkinMesh(const SkinnedMesh& mesh, std::span<const glm::mat4> skin, MeshData& out);

}  // namespace bw::render
