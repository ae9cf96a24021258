// BloodEffects: what a creature's wounds look like. A fresh wound sprays droplets for a moment;
// blood on the ground is drawn as dark red discs multiplied onto it (RenderFrame::shadows with
// a red tint): drops along the trail a wounded creature leaves, and after a kill a pool that
// spreads for a few seconds under the body. Pure functions of the creature's records and the
// time, so they replay the same. Depends on engine BloodMarks, BloodSplash, RenderFrame.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace bw {
class BloodMarks;
}

namespace bw::render {

// Ground discs for the creature's trail, and its pool around `restingAt` (ground, world) once
// it is dead, appended to `out`.
void AppendBloodOnGround(const BloodMarks& creature, const glm::vec3& restingAt, double now,
                         std::vector<Instance>& out);

// Droplet instances for every wound younger than the spray's lifetime, appended to `out`.
void AppendWoundSprays(const BloodMarks& creature, double now, std::vector<Instance>& out);

}  // namespace bw::render
