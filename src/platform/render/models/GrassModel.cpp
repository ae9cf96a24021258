// Grass tufts: two triangles per blade (one per side), so a meadow of thousands stays light.
#include "platform/render/models/GrassModel.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {

// Spreads the blades round a circle, varies each one's place, size, bend and tip colour from one
// seeded stream, and gathers them into a single mesh.
MeshData BuildGrassTuft(std::uint32_t seed, int blades) {
  using namespace palette;
  if (blades < 1) throw std::invalid_argument("BuildGrassTuft: need at least one blade");
  ModelRandom rng(seed);
  MeshBuilder b;
  for (int i = 0; i < blades; ++i) {
    // Seven blades stand about 0.9 rad apart, so a jitter of 0.3 either way never swaps
    // neighbours.
    const float yaw = 6.2832f * i / blades + rng.Range(-0.3f, 0.3f);
    glm::mat4 xf = glm::translate(glm::mat4(1.0f), {rng.Range(-0.08f, 0.08f), 0.0f, rng.Range(-0.08f, 0.08f)});
    // Rotating after the translate turns the blade about its own root, not the tuft's centre.
    xf = glm::rotate(xf, yaw, glm::vec3(0, 1, 0));
    const glm::vec3 tip = Mix(kGrass * 1.25f, kGrassDry, rng.Range(0.0f, 0.7f));
    b.Blade(rng.Range(0.05f, 0.08f), rng.Range(0.28f, 0.45f), rng.Range(0.05f, 0.15f), kGrass * 0.7f,
            glm::min(tip, glm::vec3(1.0f)), xf);
  }
  return b.Build();
}

}  // namespace bw::render::models
