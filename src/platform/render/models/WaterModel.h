// WaterModel: a flat, square water surface at y = 0 (place it with the draw's model matrix and
// draw it with a translucent tint among the blended draws). Depends on MeshBuilder.
#pragma once

#include "platform/render/MeshData.h"

namespace bw::render::models {

// Split into `cells` x `cells` quads so per-vertex fog stays smooth across a large lake.
MeshData BuildWaterPlane(float size, int cells = 8);

}  // namespace bw::render::models
