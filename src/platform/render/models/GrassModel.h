// GrassModel: a tuft of bent blades, darker at the root, lighter at the tips, about 40 cm tall.
// Depends on MeshBuilder.
#pragma once

#include <cstdint>

#include "platform/render/MeshData.h"

namespace bw::render::models {

MeshData BuildGrassTuft(std::uint32_t seed, int blades = 7);

}  // namespace bw::render::models
