// Linear-blend skinning on the CPU.
#include "platform/render/Skinning.h"

#include <algorithm>
#include <stdexcept>

namespace bw::render {

// Merges, ranks and trims the pairs before scaling, so a bone split over several small weights
// competes with its total.
BoneInfluence MakeInfluence(std::span<const std::pair<int, float>> weights) {
  std::vector<std::pair<int, float>> w;
  for (const auto& p : weights) {
    // Negative weights are skipped, not subtracted from their bone.
    if (p.second <= 0.0f) continue;
    // One bone named twice adds up.
    auto it = std::find_if(w.begin(), w.end(), [&](const auto& q) { return q.first == p.first; });
    if (it != w.end()) it->second += p.second;
    else w.push_back(p);
  }
  if (w.empty()) throw std::invalid_argument("MakeInfluence: no positive weight");
  std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (w.size() > kMaxBoneInfluences) w.resize(kMaxBoneInfluences);
  // Summed after the cut, so the kept weights alone make up 1: 4, 3, 2, 1, 1 keeps the first four
  // and gives 0.4, 0.3, 0.2, 0.1.
  float sum = 0.0f;
  for (const auto& p : w) sum += p.second;
  BoneInfluence out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    // Checked before the narrowing cast, which would wrap 256 to bone 0.
    if (w[i].first < 0 || w[i].first > 255) throw std::invalid_argument("MakeInfluence: bone index out of range");
    out.bone[i] = static_cast<std::uint8_t>(w[i].first);
    out.weight[i] = w[i].second / sum;
  }
  return out;
}

void SkinMesh(const SkinnedMesh& mesh, std::span<const glm::mat4> skin, MeshData& out) {
  const std::size_t n = mesh.bind.vertices.size();
  if (mesh.influences.size() != n) throw std::invalid_argument("SkinMesh: one influence per vertex needed");
  if (out.indices.size() != mesh.bind.indices.size()) out.indices = mesh.bind.indices;
  out.vertices.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const MeshVertex& v = mesh.bind.vertices[i];
    const BoneInfluence& inf = mesh.influences[i];
    glm::mat4 m(0.0f);
    for (int k = 0; k < kMaxBoneInfluences; ++k) {
      // Skipping empty slots first keeps their default bone 0 out of the range check.
      if (inf.weight[k] <= 0.0f) continue;
      if (inf.bone[k] >= skin.size()) throw std::out_of_range("SkinMesh: bone index past the pose");
      m += skin[inf.bone[k]] * inf.weight[k];
    }
    MeshVertex& o = out.vertices[i];
    // With affine bone matrices, weights summing to 1 keep w at 1, so no divide follows.
    o.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
    const glm::vec3 nrm = glm::mat3(m) * v.normal;
    const float len = glm::length(nrm);
    // Opposed bones can cancel the blended normal to almost nothing; the bind normal then avoids
    // dividing by zero.
    o.normal = len > 1e-12f ? nrm / len : v.normal;
    o.colour = v.colour;
  }
}

}  // namespace bw::render
