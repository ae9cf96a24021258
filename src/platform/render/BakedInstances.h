// BakedInstances: many copies of one small mesh written out as a single vertex and index list,
// so a forest chunk or a screen of snowflakes is one plain draw instead of an instanced draw.
// Software rasterisers (SwiftShader in browsers, llvmpipe) run an instanced draw one copy at a
// time, each copy costing about as much as a draw call of its own. Pure maths, no GL.
// Depends on: MeshData, RenderFrame (Instance), GLM.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"
#include "platform/render/RenderFrame.h"

namespace bw::render {

// One vertex of a baked copy, laid out for the world shaders: `offset` and `normal` are the mesh
// vertex turned and scaled by the copy's matrix (not moved), `origin` is the copy's translation
// and `tint` its tint. The shaders read `origin` as the matrix's last column and take identity
// for the other three, so they give the instanced draw's picture, fade of grass included.
struct BakedVertex {
  glm::vec3 offset{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 colour{1.0f};
  glm::vec3 origin{0.0f};
  glm::vec4 tint{1.0f};
};

struct BakedMesh {
  std::vector<BakedVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Meshes up to this many vertices are baked; bigger ones keep GPU instancing, where a copy's
// own cost is small beside its vertices and baking would only multiply the memory.
inline constexpr std::size_t kMaxBakedMeshVertices = 1024;

// Writes every instance of `mesh` into `out` (replacing what it held): copy k's vertices follow
// copy k-1's and its indices are the mesh's moved on by k * vertex count. The instances' matrices
// must be affine (a last row of 0, 0, 0, 1), as every placement matrix is. Throws
// std::length_error when the copies would need indices past 32 bits.
void BakeInstances(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out);

// Adds the copies after what `out` already holds (another mesh's copies, say), their indices
// moved on past its vertices. Same rules and errors as BakeInstances.
void AppendInstances(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out);

// Only the vertices, for a mesh whose copies were baked before with the same count (particles
// that move every frame): the indices in `out` are left as they are.
void BakeInstanceVertices(const MeshData& mesh, std::span<const Instance> instances, BakedMesh& out);

}  // namespace bw::render
