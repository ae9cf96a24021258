// Trees. Budgets: a conifer is about 90 triangles, a broadleaf about 230, so a few thousand
// instances stay cheap on a software rasteriser.
#include "platform/render/models/TreeModels.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {
namespace {

glm::mat4 At(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

}  // namespace

MeshData BuildConifer(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  MeshBuilder b;
  const float trunkH = rng.Range(1.6f, 2.2f);
  b.Frustum(0.28f, 0.18f, trunkH, 6, kBark, At({0, trunkH * 0.5f, 0}), kCapNone);
  // Tiers shrink and overlap upwards; colour lightens towards the sunlit top.
  const int tiers = 4;
  float y = trunkH * 0.6f;
  float radius = rng.Range(2.0f, 2.4f);
  for (int t = 0; t < tiers; ++t) {
    const float h = radius * 1.45f;
    const glm::vec3 colour = Mix(kNeedles, kNeedlesLight, t / 3.0f + rng.Range(-0.1f, 0.1f));
    glm::mat4 xf = At({rng.Range(-0.05f, 0.05f), y + h * 0.5f, rng.Range(-0.05f, 0.05f)});
    xf = glm::rotate(xf, rng.Range(0.0f, 6.28f), glm::vec3(0, 1, 0));
    // Only the lowest tier's underside can be seen from the ground.
    b.Cone(radius, h, 8, colour, xf, t == 0);
    y += h * 0.42f;
    radius *= 0.74f;
  }
  return b.Build();
}

MeshData BuildBroadleaf(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  MeshBuilder b;
  const float trunkH = rng.Range(3.0f, 3.6f);
  const glm::vec3 bark = Mix(kBark, kBarkLight, rng.Range(0.0f, 0.5f));
  b.Frustum(0.32f, 0.2f, trunkH, 6, bark, At({0, trunkH * 0.5f, 0}), kCapNone);
  // Two leaning boughs from the top of the trunk.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    glm::mat4 xf = At({0, trunkH - 0.3f, 0});
    xf = glm::rotate(xf, rng.Range(0.0f, 1.0f) + i * 3.1f, glm::vec3(0, 1, 0));
    xf = glm::rotate(xf, side * 0.55f, glm::vec3(0, 0, 1));
    b.Frustum(0.16f, 0.09f, 1.8f, 5, bark, xf * At({0, 0.9f, 0}), kCapNone);
  }
  // Leaf clusters: a big crown and smaller lumps around it.
  const glm::vec3 crown{0.0f, trunkH + 1.9f, 0.0f};
  b.Ellipsoid({2.5f, 2.0f, 2.4f}, 7, 5, Mix(kLeaves, kLeavesLight, rng.Range(0.0f, 0.4f)), At(crown));
  for (int i = 0; i < 3; ++i) {
    const float a = 2.1f * i + rng.Range(0.0f, 1.0f);
    const glm::vec3 p = crown + glm::vec3(std::cos(a) * 1.7f, rng.Range(-0.6f, 0.9f), std::sin(a) * 1.7f);
    const float r = rng.Range(1.2f, 1.6f);
    b.Ellipsoid({r, r * 0.8f, r}, 6, 4, Mix(kLeaves, kLeavesLight, rng.Range(0.2f, 0.9f)), At(p));
  }
  return b.Build();
}

MeshData BuildConiferFar(std::uint32_t seed) {
  using namespace palette;
  // Replays the detailed tree's first draws so the outline matches at the switch distance.
  ModelRandom rng(seed);
  const float trunkH = rng.Range(1.6f, 2.2f);
  const float radius = rng.Range(2.0f, 2.4f);
  // Tiers rise by 0.42 of each height and shrink by 0.74: the top of the fourth tier.
  float top = trunkH * 0.6f, r = radius;
  for (int t = 0; t < 3; ++t) {
    top += r * 1.45f * 0.42f;
    r *= 0.74f;
  }
  top += r * 1.45f;
  const float base = trunkH * 0.6f;
  MeshBuilder b;
  b.Cone(radius, top - base, 5, Mix(kNeedles, kNeedlesLight, 0.4f), At({0, base + (top - base) * 0.5f, 0}), false);
  return b.Build();
}

MeshData BuildBroadleafFar(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  const float trunkH = rng.Range(3.0f, 3.6f);
  const glm::vec3 bark = Mix(kBark, kBarkLight, rng.Range(0.0f, 0.5f));
  MeshBuilder b;
  b.Frustum(0.32f, 0.2f, trunkH, 3, bark, At({0, trunkH * 0.5f, 0}), kCapNone);
  b.Ellipsoid({3.2f, 2.5f, 3.1f}, 6, 3, Mix(kLeaves, kLeavesLight, 0.3f), At({0.0f, trunkH + 2.0f, 0.0f}));
  return b.Build();
}

}  // namespace bw::render::models
