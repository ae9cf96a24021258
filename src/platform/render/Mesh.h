// Mesh: a MeshData uploaded to the GPU (one VAO, one interleaved VBO, one index buffer), and
// InstanceBuffer, a per-instance model matrix + tint stream bound beside a mesh for instanced
// draws. Both need a current GL context and own their GL objects.
#pragma once

#include <cstdint>
#include <span>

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

}  // namespace bw::render
