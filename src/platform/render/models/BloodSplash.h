// BloodSplash: the red particle burst where a shot lands. A pure function of its seed and age,
// so it replays identically; it is empty once the burst has settled. Depends on RenderFrame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/render/RenderFrame.h"

namespace bw::render::models {

inline constexpr float kBloodSplashLifetime = 0.9f;

// A droplet streak, 1 unit long along local +Y (head at +0.5) and 1 unit wide; instances
// stretch it along the drop's velocity.
MeshData BuildBloodDropMesh();

// `direction` is the way the bullet travelled; droplets spray mostly along it and upwards,
// then fall under gravity and shrink away. A drop whose arc crosses `groundY` lies there as a
// small flat splash for the rest of the burst.
std::vector<Instance> BloodSplashInstances(std::uint32_t seed, const glm::vec3& origin,
                                           const glm::vec3& direction, float age, int count = 28,
                                           float groundY = -1.0e9f);

}  // namespace bw::render::models
