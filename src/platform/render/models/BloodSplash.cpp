// Blood burst: ballistic droplets with a cone of spread around the exit direction.
#include "platform/render/models/BloodSplash.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {

MeshData BuildBloodDropMesh() {
  MeshBuilder b;
  b.Sphere(0.5f, 5, 3, palette::kBlood);
  return b.Build();
}

std::vector<Instance> BloodSplashInstances(std::uint32_t seed, const glm::vec3& origin,
                                           const glm::vec3& direction, float age, int count) {
  std::vector<Instance> out;
  if (age < 0.0f || age >= kBloodSplashLifetime || count <= 0) return out;
  const float len = glm::length(direction);
  const glm::vec3 dir = len > 1e-6f ? direction / len : glm::vec3(0.0f, 0.0f, -1.0f);
  ModelRandom rng(seed);
  const float life = age / kBloodSplashLifetime;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const glm::vec3 jitter(rng.Range(-1.0f, 1.0f), rng.Range(-0.3f, 1.0f), rng.Range(-1.0f, 1.0f));
    const glm::vec3 velocity = (dir * rng.Range(1.0f, 3.5f) + jitter * 1.6f + glm::vec3(0, 1.2f, 0));
    const float size = rng.Range(0.025f, 0.06f) * (1.0f - life * life);
    const glm::vec3 p = origin + velocity * age + glm::vec3(0.0f, -4.9f * age * age, 0.0f);
    Instance inst;
    inst.model = glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(size));
    inst.tint = glm::vec4(1.0f + rng.Range(-0.15f, 0.25f), 1.0f, 1.0f, 1.0f);
    out.push_back(inst);
  }
  return out;
}

}  // namespace bw::render::models
