// RockModel: a boulder as a lumpy, flattened ball with grey-brown colour variation, resting
// on the origin (about 1 m across before instance scaling). Depends on MeshBuilder.
#pragma once

#include <cstdint>

#include "platform/render/MeshData.h"

namespace bw::render::models {

MeshData BuildRock(std::uint32_t seed);

}  // namespace bw::render::models
