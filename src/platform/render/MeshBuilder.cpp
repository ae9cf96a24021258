// Primitive generation. Rounded parts share vertices along their smooth surfaces and get separate
// vertices at hard edges (caps, box faces), so shading stays crisp where the shape bends sharply.
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/constants.hpp>

namespace bw::render {
namespace {

// Appends primitives to one growing mesh. Each shape works out points and normals in its local
// space, AddVertex transforms them and returns the new index, and AddTriangle joins indices
// counter-clockwise as seen from the side the normals face. Most shapes find their vertices by
// arithmetic from a starting index, so the order in which vertices are added and the index
// formulas must change together. Normals go through the inverse transpose, which keeps them
// perpendicular to the surface under uneven scaling.
glm::mat3 NormalMatrix(const glm::mat4& xf) { return glm::transpose(glm::inverse(glm::mat3(xf))); }

// Called before a shape adds its first vertex, so a refused segment count leaves the mesh as it
// was.
void CheckSegments(int segments, int minimum, const char* what) {
  if (segments < minimum) {
    throw std::invalid_argument(std::string(what) + " needs at least " + std::to_string(minimum) +
                                " segments");
  }
}

}  // namespace

// The point takes w = 1 and so picks up the translation, while the normal passes through the 3x3
// matrix alone. Scaling changes a normal's length, so it is made unit again here; one too short to
// divide by becomes straight up.
std::uint32_t MeshBuilder::AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec3& c,
                                     const glm::mat4& xf, const glm::mat3& normalXf) {
  MeshVertex v;
  v.position = glm::vec3(xf * glm::vec4(p, 1.0f));
  const glm::vec3 tn = normalXf * n;
  const float len = glm::length(tn);
  v.normal = len > 1e-8f ? tn / len : glm::vec3(0.0f, 1.0f, 0.0f);
  v.colour = c;
  mesh_.vertices.push_back(v);
  return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

MeshBuilder& MeshBuilder::Box(const glm::vec3& size, const glm::vec3& colour,
                              const glm::mat4& xf) {
  const glm::mat3 nx = NormalMatrix(xf);
  const glm::vec3 h = size * 0.5f;
  // Each face: normal, then two in-plane axes chosen so (u x v) == normal (counter-clockwise).
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    const glm::vec3 n = f[0], u = f[1], v = f[2];
    // For size (2, 4, 6), h is (1, 2, 3). The +X face then has its centre at (1, 0, 0), du = (0,
    // 0, -3) and dv = (0, 2, 0), which puts the first corner at (1, -2, 3).
    const glm::vec3 c = n * h;
    const glm::vec3 du = u * h, dv = v * h;
    const std::uint32_t a = AddVertex(c - du - dv, n, colour, xf, nx);
    const std::uint32_t b = AddVertex(c + du - dv, n, colour, xf, nx);
    const std::uint32_t d = AddVertex(c + du + dv, n, colour, xf, nx);
    const std::uint32_t e = AddVertex(c - du + dv, n, colour, xf, nx);
    AddTriangle(a, b, d);
    AddTriangle(a, d, e);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, int segments,
                                   const glm::vec3& colour, const glm::mat4& xf, Caps caps) {
  return Frustum(radius, radius, height, segments, colour, xf, caps);
}

MeshBuilder& MeshBuilder::Frustum(float r0, float r1, float height, int segments,
                                  const glm::vec3& colour, const glm::mat4& xf, Caps caps) {
  CheckSegments(segments, 3, "Frustum");
  const glm::mat3 nx = NormalMatrix(xf);
  const float y0 = -height * 0.5f, y1 = height * 0.5f;
  // The side normal leans by the taper so light falls correctly on cones and barrels.
  const float slope = (r0 - r1) / std::max(height, 1e-6f);
  const std::uint32_t sideStart = static_cast<std::uint32_t>(mesh_.vertices.size());
  // Runs one step past the last segment to repeat the first pair, so the quads below need no
  // wrap-around. The modulo gives that pair angle 0 exactly, where the cosine and sine of a
  // rounded full turn could leave a hairline crack.
  for (int i = 0; i <= segments; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i % segments) / segments;
    const float cx = std::cos(a), sz = std::sin(a);
    // With r0 = 2, r1 = 1 and height 1 the slope is 1, and the normal at angle 0 is about (0.71,
    // 0.71, 0). Equal radii give slope 0 and a level normal.
    const glm::vec3 n = glm::normalize(glm::vec3(cx, slope, sz));
    AddVertex({cx * r0, y0, sz * r0}, n, colour, xf, nx);
    AddVertex({cx * r1, y1, sz * r1}, n, colour, xf, nx);
  }
  for (int i = 0; i < segments; ++i) {
    // Bottom vertices sit at even offsets and top ones at odd. With 8 segments there are 18 side
    // vertices, and the last quad uses offsets 14 to 17.
    const std::uint32_t b0 = sideStart + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    AddTriangle(b0, t0, t1);
    AddTriangle(b0, t1, b1);
  }
  // Caps: a centre vertex and a ring with a flat normal.
  for (int cap = 0; cap < 2; ++cap) {
    const float r = cap == 0 ? r0 : r1;
    // An end of zero radius is a point and gets no cap, whatever the flags ask for.
    if (r <= 0.0f || !(caps & (cap == 0 ? kCapBottom : kCapTop))) continue;
    const float y = cap == 0 ? y0 : y1;
    const glm::vec3 n(0.0f, cap == 0 ? -1.0f : 1.0f, 0.0f);
    const std::uint32_t centre = AddVertex({0.0f, y, 0.0f}, n, colour, xf, nx);
    for (int i = 0; i < segments; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / segments;
      AddVertex({std::cos(a) * r, y, std::sin(a) * r}, n, colour, xf, nx);
    }
    for (int i = 0; i < segments; ++i) {
      // The modulo closes the ring: with 6 segments the last triangle joins centre + 6 back to
      // centre + 1.
      const std::uint32_t p = centre + 1 + i, q = centre + 1 + (i + 1) % segments;
      // The two caps are seen from opposite sides, so their triangles run in opposite orders.
      if (cap == 0) {
        AddTriangle(centre, p, q);
      } else {
        AddTriangle(centre, q, p);
      }
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cone(float radius, float height, int segments, const glm::vec3& colour,
                               const glm::mat4& xf, bool base) {
  CheckSegments(segments, 3, "Cone");
  const glm::mat3 nx = NormalMatrix(xf);
  const float y0 = -height * 0.5f, y1 = height * 0.5f;
  // The side normal rises by radius over height: radius 3 and height 4 give 0.75, so the normal at
  // angle 0 is (0.8, 0.6, 0). The lower bound on height avoids a division by zero.
  const float slope = radius / std::max(height, 1e-6f);
  // One apex vertex per segment, with the normal of that segment's middle, keeps shading smooth
  // around the cone without a pinched point at the tip.
  const std::uint32_t start = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (int i = 0; i < segments; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / segments;
    AddVertex({std::cos(a) * radius, y0, std::sin(a) * radius},
              glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a))), colour, xf, nx);
  }
  for (int i = 0; i < segments; ++i) {
    const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / segments;
    AddVertex({0.0f, y1, 0.0f}, glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a))), colour,
              xf, nx);
  }
  for (int i = 0; i < segments; ++i) {
    // The base ring fills the first `segments` places and the tips the next. With 8 segments the
    // last triangle takes start + 7, the tip at start + 15, and start again.
    const std::uint32_t p = start + i, q = start + (i + 1) % segments, tip = start + segments + i;
    AddTriangle(p, tip, q);
  }
  if (!base) return *this;
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  const std::uint32_t centre = AddVertex({0.0f, y0, 0.0f}, down, colour, xf, nx);
  // The ring is added a second time because the base needs flat downward normals, while the side's
  // vertices lean outwards.
  for (int i = 0; i < segments; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / segments;
    AddVertex({std::cos(a) * radius, y0, std::sin(a) * radius}, down, colour, xf, nx);
  }
  for (int i = 0; i < segments; ++i) {
    AddTriangle(centre, centre + 1 + i, centre + 1 + (i + 1) % segments);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int segments, int rings, const glm::vec3& colour,
                                 const glm::mat4& xf) {
  return Ellipsoid(glm::vec3(radius), segments, rings, colour, xf);
}

MeshBuilder& MeshBuilder::Ellipsoid(const glm::vec3& radii, int segments, int rings,
                                    const glm::vec3& colour, const glm::mat4& xf) {
  CheckSegments(segments, 3, "Ellipsoid");
  CheckSegments(rings, 2, "Ellipsoid rings");
  const glm::mat3 nx = NormalMatrix(xf);
  // Dividing a surface point by the squared radii gives the ellipsoid's normal direction, so no
  // radius may be zero. For radii (2, 1, 1) the point (1.2, 0.8, 0) gives (0.3, 0.8, 0) before
  // normalising, which leans towards the shorter axis as the flatter surface there does.
  const glm::vec3 invSq = 1.0f / (radii * radii);
  auto add = [&](const glm::vec3& unit) {
    const glm::vec3 p = unit * radii;
    return AddVertex(p, glm::normalize(p * invSq), colour, xf, nx);
  };
  // Poles are single vertices; rings in between each hold `segments` vertices (the seam is
  // shared, which keeps the surface closed).
  const std::uint32_t bottom = add({0.0f, -1.0f, 0.0f});
  const std::uint32_t firstRing = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (int r = 1; r < rings; ++r) {
    // Latitude from just above the bottom pole to just below the top one: 4 rings give -45, 0 and
    // 45 degrees.
    const float phi = glm::pi<float>() * static_cast<float>(r) / rings - glm::half_pi<float>();
    for (int s = 0; s < segments; ++s) {
      const float th = glm::two_pi<float>() * static_cast<float>(s) / segments;
      add({std::cos(phi) * std::cos(th), std::sin(phi), std::cos(phi) * std::sin(th)});
    }
  }
  const std::uint32_t top = add({0.0f, 1.0f, 0.0f});
  // Rings count from 1 because the bottom pole comes before them, and s wraps so that s + 1 is
  // valid at the seam. With 8 segments at(2, 8) is firstRing + 8, the same vertex as at(2, 0).
  auto at = [&](int ring, int s) {
    return firstRing + static_cast<std::uint32_t>((ring - 1) * segments + (s % segments));
  };
  for (int s = 0; s < segments; ++s) AddTriangle(bottom, at(1, s), at(1, s + 1));
  // With 2 rings this loop does nothing, and the two pole fans meet directly at the single equator
  // ring.
  for (int r = 1; r < rings - 1; ++r) {
    for (int s = 0; s < segments; ++s) {
      AddTriangle(at(r, s), at(r + 1, s), at(r + 1, s + 1));
      AddTriangle(at(r, s), at(r + 1, s + 1), at(r, s + 1));
    }
  }
  for (int s = 0; s < segments; ++s) AddTriangle(top, at(rings - 1, s + 1), at(rings - 1, s));
  return *this;
}

MeshBuilder& MeshBuilder::Quad(const glm::vec2& size, const glm::vec3& colour,
                               const glm::mat4& xf, bool twoSided) {
  const glm::mat3 nx = NormalMatrix(xf);
  const glm::vec2 h = size * 0.5f;
  // Each side has its own four vertices because a vertex carries one normal and the two faces need
  // opposite ones.
  for (int side = 0; side < (twoSided ? 2 : 1); ++side) {
    const glm::vec3 n(0.0f, side == 0 ? 1.0f : -1.0f, 0.0f);
    const std::uint32_t a = AddVertex({-h.x, 0.0f, -h.y}, n, colour, xf, nx);
    const std::uint32_t b = AddVertex({h.x, 0.0f, -h.y}, n, colour, xf, nx);
    const std::uint32_t c = AddVertex({h.x, 0.0f, h.y}, n, colour, xf, nx);
    const std::uint32_t d = AddVertex({-h.x, 0.0f, h.y}, n, colour, xf, nx);
    // The corners a, b, c, d run clockwise when seen from above, so the upper face takes them in
    // reverse and the lower face in order.
    if (side == 0) {
      AddTriangle(a, c, b);
      AddTriangle(a, d, c);
    } else {
      AddTriangle(a, b, c);
      AddTriangle(a, c, d);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Blade(float width, float height, float bend, const glm::vec3& baseColour,
                                const glm::vec3& tipColour, const glm::mat4& xf) {
  const glm::mat3 nx = NormalMatrix(xf);
  // Blades are lit as if they faced mostly up: grass seen edge-on should not go black.
  const glm::vec3 front = glm::normalize(glm::vec3(0.0f, 0.6f, 1.0f));
  const glm::vec3 back = glm::normalize(glm::vec3(0.0f, 0.6f, -1.0f));
  for (int side = 0; side < 2; ++side) {
    const glm::vec3 n = side == 0 ? front : back;
    const std::uint32_t a = AddVertex({-width * 0.5f, 0.0f, 0.0f}, n, baseColour, xf, nx);
    const std::uint32_t b = AddVertex({width * 0.5f, 0.0f, 0.0f}, n, baseColour, xf, nx);
    const std::uint32_t t = AddVertex({bend, height, 0.0f}, n, tipColour, xf, nx);
    // Both sides use the same three points; swapping the two base corners turns the second
    // triangle to face -Z.
    if (side == 0) {
      AddTriangle(a, b, t);
    } else {
      AddTriangle(b, a, t);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Merge(const MeshData& other, const glm::mat4& xf) {
  const glm::mat3 nx = NormalMatrix(xf);
  // Taken before anything is appended: with 100 vertices already present, index 3 of the merged
  // mesh becomes 103.
  const std::uint32_t base = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (const MeshVertex& v : other.vertices) AddVertex(v.position, v.normal, v.colour, xf, nx);
  for (std::uint32_t i : other.indices) {
    // Without this check a bad index could silently pick up a vertex of some part added later.
    if (i >= other.vertices.size()) throw std::out_of_range("MeshBuilder::Merge: index past end");
    mesh_.indices.push_back(base + i);
  }
  // A mirroring transform flips winding; put it back so faces still point outwards.
  if (glm::determinant(glm::mat3(xf)) < 0.0f) {
    // Starts at the first index added by this call, so earlier parts keep their winding. Swapping
    // the last two corners of a triangle reverses the way it faces.
    for (std::size_t t = mesh_.indices.size() - other.indices.size(); t + 2 < mesh_.indices.size();
         t += 3) {
      std::swap(mesh_.indices[t + 1], mesh_.indices[t + 2]);
    }
  }
  return *this;
}

MeshData MeshBuilder::Build() {
  MeshData out = std::move(mesh_);
  // A moved-from vector's contents are unspecified, so the reset is what guarantees an empty
  // builder for the next model.
  mesh_ = MeshData{};
  return out;
}

}  // namespace bw::render
