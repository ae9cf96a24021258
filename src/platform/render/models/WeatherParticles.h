// WeatherParticles: falling snow and rain as particle batches that follow the camera. Positions
// are a pure function of (seed, time, centre), so replays and headless runs see the same storm.
// Depends on RenderFrame and MeshBuilder.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/render/RenderFrame.h"

namespace bw::render::models {

enum class PrecipitationKind { Snow, Rain };

// Particles whose nearest point is closer to the camera than kNearSkip (metres) are not drawn;
// between that and kNearFadeEnd they shrink smoothly to nothing, so none pops.
inline constexpr float kNearSkip = 1.5f;
inline constexpr float kNearFadeEnd = 3.0f;

// A small white flake and a thin rain streak (6 triangles each), both unit size.
MeshData BuildSnowflakeMesh();
MeshData BuildRaindropMesh();

class WeatherParticles {
 public:
  // Particles fill a box `radius` wide each way around the centre and `height` tall.
  WeatherParticles(PrecipitationKind kind, int count, std::uint32_t seed, float radius = 25.0f,
                   float height = 18.0f);

  // Instances at `time` seconds around `centre` (usually the camera), drifting with `wind`;
  // those too near the centre are left out (see kNearSkip), so the count varies a little.
  std::vector<Instance> InstancesAt(float time, const glm::vec3& centre,
                                    const glm::vec3& wind = glm::vec3(0.0f)) const;
  PrecipitationKind Kind() const { return kind_; }

 private:
  struct Seed {
    glm::vec3 offset;  // 0..1 in each axis
    float speed;
    float phase;
    float size;
  };
  PrecipitationKind kind_;
  float radius_, height_;
  std::vector<Seed> seeds_;
};

}  // namespace bw::render::models
