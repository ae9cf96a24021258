// WaterModel: a flat, square water surface at y = 0 (place it with the draw's model matrix and
// draw it with a translucent tint among the blended draws). Depends on MeshBuilder.
#pragma once

#include "platform/physics/Heightfield.h"
#include "platform/render/MeshData.h"

namespace bw::render::models {

// Split into `cells` x `cells` quads so per-vertex fog stays smooth across a large lake.
MeshData BuildWaterPlane(float size, int cells = 8);

// Water only where it can be seen: the cells of a `cells` x `cells` grid over the heightfield
// where the ground dips below `level`. The surface sits at y = level (draw it untransformed).
// Keeping dry land free of water quads saves a full-screen layer of hidden pixels.
// With `cells` = (Resolution() - 1) / 2 each water cell covers 2 x 2 ground cells and its probes
// land on the field's own samples, so a ground cell wholly under `level` always has water above.
MeshData BuildWaterSurface(const physics::Heightfield& field, float level, int cells = 48);

// The height lakes fill the ground's hollows to: `share` of the way up its relief. A share of 0
// or less gives a height below all ground, so no lake at all.
float LakeLevel(const physics::Heightfield& field, float share);

}  // namespace bw::render::models
