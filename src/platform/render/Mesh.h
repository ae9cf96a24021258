// Mesh: a MeshData uploaded to the GPU (one VAO, one interleaved VBO, one index buffer);
// InstanceBuffer, a per-instance model matrix + tint stream bound beside a mesh for instanced
// draws; and BakedBuffer, copies of a mesh baked into one vertex list (BakedInstances) drawn
// with one plain call. All need a current GL context and own their GL objects.
#pragma once

#include <cstdint>
#include <span>

#include "platform/render/BakedInstances.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderFrame.h"

namespace bw::render {

// Attribute slots shared by the world shaders.
inline constexpr unsigned kAttrPosition = 0;
inline constexpr unsigned kAttrNormal = 1;
inline constexpr unsigned kAttrColour = 2;
inline constexpr unsigned kAttrModel = 3;  // four slots: 3, 4, 5, 6
inline constexpr unsigned kAttrTint = 7;

class Mesh {
 public:
  explicit Mesh(const MeshData& data);
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  // Replaces the vertices (a skinned animal's new pose); the indices only when `indicesToo`.
  // Instance streams made from this mesh before keep the old index count.
  void Update(const MeshData& data, bool indicesToo);
  // Draws one copy; the caller sets the model matrix and tint as constant attributes.
  void Draw() const;
  unsigned VertexBuffer() const { return vbo_; }
  unsigned IndexBuffer() const { return ibo_; }
  std::uint32_t IndexCount() const { return indexCount_; }
  const Aabb& Bounds() const { return bounds_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::uint32_t indexCount_ = 0;
  Aabb bounds_;
};

// Its own VAO binds the mesh's vertex and index buffers plus this instance stream.
class InstanceBuffer {
 public:
  InstanceBuffer(const Mesh& mesh, std::span<const Instance> instances);
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;
  ~InstanceBuffer();

  // Replaces the contents (particles); grows the buffer when needed.
  void Update(std::span<const Instance> instances);
  void Draw() const;
  std::uint32_t Count() const { return count_; }

 private:
  unsigned vao_ = 0, buffer_ = 0;
  std::uint32_t indexCount_ = 0, count_ = 0, capacity_ = 0;
};

// Copies of a mesh baked on the CPU. Its VAO feeds the world shaders' position, normal and
// colour, the matrix's last column from `origin` and the tint per vertex; Draw sets the other
// three columns to identity as constant attributes.
class BakedBuffer {
 public:
  // `moving` marks copies re-baked every frame (particles), for the driver's placement.
  explicit BakedBuffer(const BakedMesh& baked, bool moving = false);
  BakedBuffer(const BakedBuffer&) = delete;
  BakedBuffer& operator=(const BakedBuffer&) = delete;
  ~BakedBuffer();

  // Replaces the vertices (and the indices when `indicesToo`), for copies that move each frame.
  void Update(const BakedMesh& baked, bool indicesToo);
  void Draw() const;
  std::uint32_t IndexCount() const { return indexCount_; }

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::uint32_t indexCount_ = 0;
  bool moving_ = false;
};

}  // namespace bw::render
