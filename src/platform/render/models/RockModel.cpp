// Rocks: each vertex of a coarse ellipsoid is pushed in or out by the seed. Vertices along the
// seam are shared, so the lumps never tear the surface open.
#include "platform/render/models/RockModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {

MeshData BuildRock(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  MeshBuilder b;
  b.Ellipsoid({0.6f, 0.42f, 0.52f}, 7, 4, kRock);
  MeshData m = b.Build();
  for (MeshVertex& v : m.vertices) {
    const float push = rng.Range(0.8f, 1.18f);
    v.position *= push;
    v.position.y = std::max(v.position.y, -0.12f) + 0.12f;  // a flat underside sitting on the ground
    const float shade = rng.Range(0.0f, 1.0f);
    v.colour = Mix(Mix(kRock, kRockDark, shade), kDirt, v.position.y < 0.15f ? 0.4f : 0.0f);
  }
  RecomputeSmoothNormals(m);
  return m;
}

}  // namespace bw::render::models
