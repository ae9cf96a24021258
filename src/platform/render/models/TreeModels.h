// TreeModels: low-poly conifers (stacked cones on a trunk) and broadleaf trees (a forked trunk
// with lumpy leaf clusters). Roots at the origin, 5 to 8 m tall; instances scale and turn them.
// Each seed gives a slightly different tree. Depends on MeshBuilder.
#pragma once

#include <cstdint>

#include "platform/render/MeshData.h"

namespace bw::render::models {

MeshData BuildConifer(std::uint32_t seed);
MeshData BuildBroadleaf(std::uint32_t seed);
// Cheap far versions (5 and 30 triangles) with the same height, spread and colours as
// the full trees of the same seed, for drawing beyond the detail distance.
MeshData BuildConiferFar(std::uint32_t seed);
MeshData BuildBroadleafFar(std::uint32_t seed);

// A tall narrow spruce and a slim white birch, with far versions that keep their outlines.
MeshData BuildSpruce(std::uint32_t seed);
MeshData BuildSpruceFar(std::uint32_t seed);
MeshData BuildBirch(std::uint32_t seed);
MeshData BuildBirchFar(std::uint32_t seed);

}  // namespace bw::render::models
