// MeshBuilder: makes MeshData from primitives (boxes, cylinders, cones, spheres, ellipsoids,
// quads, blades) each placed by a transform, and merges other meshes in. Every procedural model
// in the game is assembled this way. Depends on MeshData and GLM.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace bw::render {

// Which flat ends a round part gets. Ends that can never be seen (a trunk's foot in the ground,
// a leg's top inside the body) are left open to save triangles.
enum Caps : unsigned { kCapNone = 0, kCapBottom = 1, kCapTop = 2, kCapBoth = 3 };

class MeshBuilder {
 public:
  // All primitives are centred on their local origin; round ones stand along local +Y.
  MeshBuilder& Box(const glm::vec3& size, const glm::vec3& colour,
                   const glm::mat4& transform = glm::mat4(1.0f));
  // A capped cylinder; different radii make a truncated cone (a tapering leg or barrel).
  MeshBuilder& Cylinder(float radius, float height, int segments, const glm::vec3& colour,
                        const glm::mat4& transform = glm::mat4(1.0f), Caps caps = kCapBoth);
  MeshBuilder& Frustum(float radiusBottom, float radiusTop, float height, int segments,
                       const glm::vec3& colour, const glm::mat4& transform = glm::mat4(1.0f),
                       Caps caps = kCapBoth);
  // A capped cone, base at -height/2 and apex at +height/2.
  MeshBuilder& Cone(float radius, float height, int segments, const glm::vec3& colour,
                    const glm::mat4& transform = glm::mat4(1.0f), bool base = true);
  MeshBuilder& Sphere(float radius, int segments, int rings, const glm::vec3& colour,
                      const glm::mat4& transform = glm::mat4(1.0f));
  MeshBuilder& Ellipsoid(const glm::vec3& radii, int segments, int rings, const glm::vec3& colour,
                         const glm::mat4& transform = glm::mat4(1.0f));
  // A flat rectangle in the local XZ plane facing +Y; `twoSided` adds the back face.
  MeshBuilder& Quad(const glm::vec2& size, const glm::vec3& colour,
                    const glm::mat4& transform = glm::mat4(1.0f), bool twoSided = false);
  // A single two-sided triangle, base width `width` on local y=0, tip at (bend, height, 0).
  MeshBuilder& Blade(float width, float height, float bend, const glm::vec3& baseColour,
                     const glm::vec3& tipColour, const glm::mat4& transform = glm::mat4(1.0f));
  MeshBuilder& Merge(const MeshData& mesh, const glm::mat4& transform = glm::mat4(1.0f));

  std::size_t VertexCount() const { return mesh_.vertices.size(); }
  std::size_t TriangleCount() const { return mesh_.TriangleCount(); }
  // Hands over the mesh and leaves the builder empty.
  MeshData Build();

 private:
  std::uint32_t AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec3& c,
                          const glm::mat4& xf, const glm::mat3& normalXf);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

  MeshData mesh_;
};

}  // namespace bw::render
