// TerrainModel: turns a physics Heightfield into drawable tiles, coloured by slope and height
// (grass on the flats, dirt on banks, rock on cliffs, snow on the highest ground). Tiles let
// the renderer cull the terrain piece by piece. Depends on MeshData and physics::Heightfield.
#pragma once

#include <cstdint>
#include <limits>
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
  float skirtDepth = 0.0f;    // > 0 hangs a skirt this deep (metres) around each tile
  // Surface cells whose every sample lies below this height are left out: opaque water covers
  // them, and drawing the lake bed would only be painted over.
  float hiddenBelow = -std::numeric_limits<float>::infinity();
  // Patches of moss, dry meadow and bare soil at a few scales, so the eye can read distance
  // off the ground; 0 leaves the plain slope-and-height colours.
  float patches = 1.0f;
  // Brightness per heightfield sample (row-major, resolution squared): darker under trees.
  // Empty means no shade.
  std::vector<float> shade;
};

// A shade grid for TerrainStyle::shade: each (x, z, radius, darkness) darkens the samples
// within radius of it, most at the centre; overlapping shade deepens up to `deepest`.
struct GroundShade {
  float x, z, radius, darkness;
};
std::vector<float> BuildShadeGrid(const physics::Heightfield& field, const std::vector<GroundShade>& shades,
                                  float deepest = 0.55f);

// Smooth value noise in 0..1 with features about one unit apart.
float GroundNoise(std::uint32_t seed, float x, float z);

// One tile at several levels of detail (index 0 is the finest). The skirts hide the cracks
// where a tile meets a coarser neighbour.
struct TerrainTile {
  Aabb bounds;
  std::vector<MeshData> lods;
};

// Tiles with one LOD per entry of `steps` (each a sample step, e.g. {1, 2, 4}). Every step must
// divide the tile size in cells so neighbouring tiles share edge samples.
std::vector<TerrainTile> BuildTerrainLodTiles(const physics::Heightfield& field, int tilesPerSide,
                                              const std::vector<int>& steps,
                                              const TerrainStyle& style = {});

// The largest vertical gap, in metres, between any two of the `steps` levels of detail along
// the tile borders: skirts this deep close every crack where neighbours differ in detail.
// Deeper skirts only add hidden pixels, which a software rasteriser pays for all the same.
// Same checks as BuildTerrainLodTiles.
float TerrainLodCrack(const physics::Heightfield& field, int tilesPerSide, const std::vector<int>& steps);

// Which LOD to draw for a tile: 0 within `lodDistance` of the camera, then one level coarser
// for each further `lodDistance`, capped at `lodCount - 1`.
int PickTerrainLod(const Aabb& bounds, const glm::vec3& camera, float lodDistance, int lodCount);

// `tilesPerSide` squared tiles; every tile shares its edge vertices' positions with its
// neighbours, so there are no cracks. Throws std::invalid_argument for a bad tile count or step.
std::vector<MeshData> BuildTerrainTiles(const physics::Heightfield& field, int tilesPerSide,
                                        const TerrainStyle& style = {});

// Colour rule alone (noise in 0..1), for tests and for ground details that match the terrain.
glm::vec3 TerrainColour(float slope, float heightFraction, float noise, const TerrainStyle& style);

}  // namespace bw::render::models
