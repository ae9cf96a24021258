// TerrainModel: turns a physics Heightfield into drawable tiles, coloured by slope and height
// (grass on the flats, dirt on banks, rock on cliffs, snow on the highest ground). Tiles let
// the renderer cull the terrain piece by piece. Depends on MeshData and physics::Heightfield.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Heightfield.h"
#include "platform/render/MeshData.h"

namespace bw::render::models {

struct TerrainStyle {
  float snowLine = 0.86f;   // fraction of the relief above which snow settles; > 1 for none
  float rockSlope = 0.55f;  // 1 - normal.y above which bare rock shows
  float dirtSlope = 0.25f;
  float colourNoise = 0.08f;  // per-vertex brightness variation
  int step = 1;               // use every step-th sample (coarser, cheaper terrain)
};

// `tilesPerSide` squared tiles; every tile shares its edge vertices' positions with its
// neighbours, so there are no cracks. Throws std::invalid_argument for a bad tile count or step.
std::vector<MeshData> BuildTerrainTiles(const physics::Heightfield& field, int tilesPerSide,
                                        const TerrainStyle& style = {});

// Colour rule alone (noise in 0..1), for tests and for ground details that match the terrain.
glm::vec3 TerrainColour(float slope, float heightFraction, float noise, const TerrainStyle& style);

}  // namespace bw::render::models
