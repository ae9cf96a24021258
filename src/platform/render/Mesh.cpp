// GPU mesh and instance stream setup. Attribute divisors and 32-bit indices are both part of
// OpenGL ES 3.0, so this file ports unchanged.
#include "platform/render/Mesh.h"

#include "platform/render/Gl.h"

#include <cstddef>

namespace bw::render {
namespace {

// Uploads vertex, index and instance data and records in vertex array objects how the shaders read
// it, for three kinds of draw: one copy, many instanced copies, and copies baked into a single
// list. The constructors set up the attribute layout once, the Update methods replace only buffer
// contents and counts, and the Draw methods just bind the vertex array and issue the call. The
// Draw methods leave their vertex array bound, so code that binds an index buffer afterwards must
// bind its own vertex array first.
void BindVertexLayout(GLuint vbo, GLuint ibo) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kAttrNormal);
  glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(kAttrColour);
  glVertexAttribPointer(kAttrColour, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
}

}  // namespace

Mesh::Mesh(const MeshData& data)
    : indexCount_(static_cast<std::uint32_t>(data.indices.size())), bounds_(data.Bounds()) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array has to be bound before the index buffer, because the GL_ELEMENT_ARRAY_BUFFER
  // binding is stored in it.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  BindVertexLayout(vbo_, ibo_);
  glBindVertexArray(0);
}

Mesh::~Mesh() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

void Mesh::Update(const MeshData& data, bool indicesToo) {
  // Bound first so that the index buffer binding below lands in this mesh's vertex array and not
  // in whichever one was current.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store each time lets the driver keep drawing from the old one meanwhile.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_DYNAMIC_DRAW);
  // When the indices are kept, `data` must still hold a vertex for every index uploaded earlier,
  // since the old count and list go on being drawn.
  if (indicesToo) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_DYNAMIC_DRAW);
    indexCount_ = static_cast<std::uint32_t>(data.indices.size());
  }
  bounds_ = data.Bounds();
  glBindVertexArray(0);
}

void Mesh::Draw() const {
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr);
}

// Refers to the mesh's buffers by name and copies none of their data, so vertices replaced later
// by Mesh::Update show up in these instances too.
InstanceBuffer::InstanceBuffer(const Mesh& mesh, std::span<const Instance> instances)
    : indexCount_(mesh.IndexCount()) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  BindVertexLayout(mesh.VertexBuffer(), mesh.IndexBuffer());
  // glVertexAttribPointer captures the buffer bound at the time of the call, so switching here
  // sends the attributes below to the instance stream and leaves those above on the mesh.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(Instance);
  // A matrix attribute fills four consecutive slots, one per column: column 2 goes to slot 5 and
  // starts 32 bytes into the model matrix.
  for (unsigned col = 0; col < 4; ++col) {
    glEnableVertexAttribArray(kAttrModel + col);
    glVertexAttribPointer(kAttrModel + col, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, model) + col * sizeof(glm::vec4)));
    // A divisor of 1 steps the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(kAttrModel + col, 1);
  }
  glEnableVertexAttribArray(kAttrTint);
  glVertexAttribPointer(kAttrTint, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Instance, tint)));
  glVertexAttribDivisor(kAttrTint, 1);
  glBindVertexArray(0);
  // Works after the unbind because the GL_ARRAY_BUFFER binding is not part of the vertex array,
  // and the pointers above already name the buffer.
  Update(instances);
}

InstanceBuffer::~InstanceBuffer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
}

void InstanceBuffer::Update(std::span<const Instance> instances) {
  count_ = static_cast<std::uint32_t>(instances.size());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
  // The store only grows. Updates of 100, 40 and then 120 instances allocate, overwrite the first
  // 40 in place, and allocate again; count_ keeps the stale tail from being drawn.
  if (count_ > capacity_) {
    capacity_ = count_;
    glBufferData(GL_ARRAY_BUFFER, bytes, instances.data(), GL_DYNAMIC_DRAW);
  } else if (bytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  }
}

void InstanceBuffer::Draw() const {
  if (count_ == 0) return;
  glBindVertexArray(vao_);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT,
                          nullptr, static_cast<GLsizei>(count_));
}

BakedBuffer::BakedBuffer(const BakedMesh& baked, bool moving) : moving_(moving) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  auto attribute = [](unsigned slot, int size, std::size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(BakedVertex),
                          reinterpret_cast<void*>(offset));
  };
  attribute(kAttrPosition, 3, offsetof(BakedVertex, offset));
  attribute(kAttrNormal, 3, offsetof(BakedVertex, normal));
  attribute(kAttrColour, 3, offsetof(BakedVertex, colour));
  // Three components: the fourth of an array attribute reads as 1, the matrix's corner.
  attribute(kAttrModel + 3, 3, offsetof(BakedVertex, origin));
  attribute(kAttrTint, 4, offsetof(BakedVertex, tint));
  // Passes true so that the first upload also fills the index buffer and sets indexCount_, without
  // which Draw would return early.
  Update(baked, true);
  glBindVertexArray(0);
}

BakedBuffer::~BakedBuffer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

void BakedBuffer::Update(const BakedMesh& baked, bool indicesToo) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store each time, as for Mesh::Update: the driver may still be drawing the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(baked.vertices.size() * sizeof(BakedVertex)),
               baked.vertices.data(), moving_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  if (indicesToo) {
    // Needs no bind of ibo_: the constructor bound it while this vertex array was current, so
    // binding the vertex array above brought it back.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(baked.indices.size() * sizeof(std::uint32_t)), baked.indices.data(),
                 GL_STATIC_DRAW);
    indexCount_ = static_cast<std::uint32_t>(baked.indices.size());
  }
  glBindVertexArray(0);
}

void BakedBuffer::Draw() const {
  if (indexCount_ == 0) return;
  // Slots 3 to 5 have no array enabled in this vertex array, so the shader reads these constants.
  // They belong to the context, not the vertex array, and other draws may change them, hence
  // setting them on each call.
  glVertexAttrib4f(kAttrModel + 0, 1.0f, 0.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kAttrModel + 1, 0.0f, 1.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kAttrModel + 2, 0.0f, 0.0f, 1.0f, 0.0f);
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr);
}

}  // namespace bw::render
