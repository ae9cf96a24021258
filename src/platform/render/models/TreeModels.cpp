// Trees. Budgets: a conifer is about 90 triangles, a broadleaf about 230, so a few thousand
// instances stay cheap on a software rasteriser.
#include "platform/render/models/TreeModels.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {
namespace {

glm::mat4 At(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

// A spruce tier's height for its radius, and how far up the next tier starts (of its height).
constexpr float kSpruceTierHeight = 2.4f, kSpruceTierRise = 0.4f;
// A birch's height: taller and slimmer than the broadleaf trees around it.
constexpr float kBirchLow = 6.5f, kBirchHigh = 9.0f;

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

MeshData BuildSpruce(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  MeshBuilder b;
  // Tall and narrow: a short bare trunk under six tight tiers, darker than the pines, and
  // standing a head above them.
  const float trunkH = rng.Range(1.0f, 1.4f);
  b.Frustum(0.24f, 0.14f, trunkH, 5, kBark * 0.9f, At({0, trunkH * 0.5f, 0}), kCapNone);
  float y = trunkH * 0.7f, radius = rng.Range(1.4f, 1.7f);
  for (int t = 0; t < 6; ++t) {
    const float h = radius * kSpruceTierHeight;
    const glm::vec3 colour = Mix(kNeedles * 0.85f, kNeedles, t / 5.0f + rng.Range(-0.1f, 0.1f));
    glm::mat4 xf = At({0.0f, y + h * 0.5f, 0.0f});
    xf = glm::rotate(xf, rng.Range(0.0f, 6.28f), glm::vec3(0, 1, 0));
    b.Cone(radius, h, 7, colour, xf, t == 0);
    y += h * kSpruceTierRise;
    radius *= 0.8f;
  }
  return b.Build();
}

MeshData BuildSpruceFar(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  const float trunkH = rng.Range(1.0f, 1.4f);
  float radius = rng.Range(1.4f, 1.7f);
  float top = trunkH * 0.7f, r = radius;
  for (int t = 0; t < 5; ++t) {
    top += r * kSpruceTierHeight * kSpruceTierRise;
    r *= 0.8f;
  }
  top += r * kSpruceTierHeight;
  const float base = trunkH * 0.7f;
  MeshBuilder b;
  b.Cone(radius, top - base, 5, kNeedles * 0.9f, At({0, base + (top - base) * 0.5f, 0}), false);
  return b.Build();
}

MeshData BuildBirch(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  MeshBuilder b;
  // A slim white trunk banded with dark marks, leaning a touch, under a loose light crown.
  const float height = rng.Range(kBirchLow, kBirchHigh);
  const glm::vec3 white{0.86f, 0.85f, 0.80f}, mark{0.16f, 0.15f, 0.14f};
  const int bands = 5;
  for (int i = 0; i < bands; ++i) {
    const float y0 = height * 0.8f * i / bands, h = height * 0.8f / bands;
    const float r0 = 0.16f - 0.018f * i, r1 = 0.16f - 0.018f * (i + 1);
    b.Frustum(r0, r1, h, 6, i % 2 == 1 ? Mix(white, mark, 0.35f) : white, At({0.0f, y0 + h * 0.5f, 0.0f}), kCapNone);
  }
  const glm::vec3 leaves = Mix(kLeavesLight, glm::vec3(0.62f, 0.7f, 0.3f), rng.Range(0.2f, 0.6f));
  const glm::vec3 crown{0.0f, height * 0.78f, 0.0f};
  b.Ellipsoid({1.5f, 2.1f, 1.4f}, 6, 4, leaves, At(crown));
  for (int i = 0; i < 3; ++i) {
    const float a = 2.1f * i + rng.Range(0.0f, 1.0f);
    const glm::vec3 p = crown + glm::vec3(std::cos(a) * 0.9f, rng.Range(-1.0f, 0.5f), std::sin(a) * 0.9f);
    b.Ellipsoid({0.9f, 1.1f, 0.9f}, 5, 3, Mix(leaves, kLeaves, rng.Range(0.0f, 0.5f)), At(p));
  }
  return b.Build();
}

MeshData BuildBirchFar(std::uint32_t seed) {
  using namespace palette;
  ModelRandom rng(seed);
  const float height = rng.Range(kBirchLow, kBirchHigh);
  const glm::vec3 leaves = Mix(kLeavesLight, glm::vec3(0.62f, 0.7f, 0.3f), rng.Range(0.2f, 0.6f));
  MeshBuilder b;
  b.Frustum(0.16f, 0.08f, height * 0.8f, 3, glm::vec3(0.86f, 0.85f, 0.8f), At({0, height * 0.4f, 0}), kCapNone);
  b.Ellipsoid({1.8f, 2.3f, 1.7f}, 5, 3, leaves, At({0.0f, height * 0.78f, 0.0f}));
  return b.Build();
}

}  // namespace bw::render::models
