// Terrain tiles: vertices on the heightfield samples, normals from the field itself so lighting
// matches what the player walks on.
#include "platform/render/models/TerrainModel.h"

#include <algorithm>
#include <stdexcept>

#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {

glm::vec3 TerrainColour(float slope, float h, float noise, const TerrainStyle& style) {
  using namespace palette;
  // Low meadows are lush, higher ones drier.
  glm::vec3 c = Mix(kGrass, kGrassDry, (h - 0.35f) * 1.6f + (noise - 0.5f) * 0.4f);
  c = Mix(c, kDirt, (slope - style.dirtSlope) / 0.12f);
  c = Mix(c, Mix(kRock, kRockDark, noise), (slope - style.rockSlope) / 0.1f);
  // Snow lies on the tops but slides off the steepest faces.
  const float snow = (h - style.snowLine) / 0.05f - std::max(0.0f, slope - 0.6f) * 8.0f;
  c = Mix(c, kSnow, snow);
  return glm::clamp(c * (1.0f + (noise - 0.5f) * 2.0f * style.colourNoise), glm::vec3(0.0f), glm::vec3(1.0f));
}

std::vector<MeshData> BuildTerrainTiles(const physics::Heightfield& field, int tilesPerSide,
                                        const TerrainStyle& style) {
  if (tilesPerSide < 1) throw std::invalid_argument("BuildTerrainTiles: need at least one tile");
  if (style.step < 1) throw std::invalid_argument("BuildTerrainTiles: step must be at least 1");
  const int res = field.Resolution();
  const int cells = (res - 1) / style.step;  // cells per side at this step
  if (cells < tilesPerSide) throw std::invalid_argument("BuildTerrainTiles: more tiles than cells");
  const float half = field.Size() * 0.5f;
  const float relief = std::max(field.MaxHeight() - field.MinHeight(), 1e-3f);
  const std::uint32_t seed = field.Def().seed;

  std::vector<MeshData> tiles;
  tiles.reserve(static_cast<std::size_t>(tilesPerSide) * tilesPerSide);
  for (int tz = 0; tz < tilesPerSide; ++tz) {
    for (int tx = 0; tx < tilesPerSide; ++tx) {
      const int c0 = tx * cells / tilesPerSide, c1 = (tx + 1) * cells / tilesPerSide;
      const int r0 = tz * cells / tilesPerSide, r1 = (tz + 1) * cells / tilesPerSide;
      MeshData tile;
      const int w = c1 - c0 + 1;
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
          const int i = c * style.step, j = r * style.step;
          const float x = -half + i * field.Spacing(), z = -half + j * field.Spacing();
          MeshVertex v;
          v.position = {x, field.Sample(i, j), z};
          v.normal = field.NormalAt(x, z);
          const float slope = 1.0f - v.normal.y;
          const float hf = (v.position.y - field.MinHeight()) / relief;
          const float noise = HashUnit(seed, i, j);
          v.colour = TerrainColour(slope, hf, noise, style);
          tile.vertices.push_back(v);
        }
      }
      for (int r = 0; r < r1 - r0; ++r) {
        for (int c = 0; c < c1 - c0; ++c) {
          const std::uint32_t a = r * w + c, b = a + 1, d = a + w, e = d + 1;
          // Counter-clockwise seen from above (+Y): x runs right, z runs towards the viewer.
          tile.indices.insert(tile.indices.end(), {a, d, e, a, e, b});
        }
      }
      tiles.push_back(std::move(tile));
    }
  }
  return tiles;
}

}  // namespace bw::render::models
