// Terrain tiles: vertices on the heightfield samples, normals from the field itself so lighting
// matches what the player walks on.
#include "platform/render/models/TerrainModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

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
  const float snow = (h - style.snowLine) / 0.05f - std::max(0.0f, slope - 0.6f) * 20.0f;
  c = Mix(c, kSnow, snow);
  return glm::clamp(c * (1.0f + (noise - 0.5f) * 2.0f * style.colourNoise), glm::vec3(0.0f), glm::vec3(1.0f));
}

float GroundNoise(std::uint32_t seed, float x, float z) {
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  float tx = x - fx, tz = z - fz;
  tx = tx * tx * (3.0f - 2.0f * tx);
  tz = tz * tz * (3.0f - 2.0f * tz);
  const float a = HashUnit(seed, ix, iz), b = HashUnit(seed, ix + 1, iz);
  const float c = HashUnit(seed, ix, iz + 1), d = HashUnit(seed, ix + 1, iz + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

namespace {

// Grassland broken up as a walker sees it: broad swathes of lusher and drier meadow, patches of
// dark moss and of worn soil a few metres across, and a fine speckle, all in world metres.
glm::vec3 GroundPatches(glm::vec3 c, std::uint32_t seed, float x, float z, float slope, float amount) {
  using namespace palette;
  if (amount <= 0.0f) return c;
  const float broad = GroundNoise(seed + 11u, x / 48.0f, z / 48.0f);
  const float mid = GroundNoise(seed + 23u, x / 13.0f, z / 13.0f);
  const float fine = GroundNoise(seed + 37u, x / 3.5f, z / 3.5f);
  const float flat = 1.0f - std::clamp((slope - 0.15f) / 0.2f, 0.0f, 1.0f);
  glm::vec3 g = Mix(c, c * glm::vec3(1.08f, 1.04f, 0.82f), (broad - 0.45f) * 3.0f);  // drier swathes
  g = Mix(g, glm::vec3(0.20f, 0.34f, 0.15f), std::clamp((mid - 0.62f) * 4.0f, 0.0f, 0.75f));  // moss
  g = Mix(g, kDirt * 0.95f, std::clamp((0.3f - mid * 0.6f - broad * 0.4f) * 6.0f, 0.0f, 0.8f));  // worn soil
  g *= 0.88f + 0.16f * mid + 0.1f * (fine - 0.5f);
  return glm::mix(c, glm::clamp(g, glm::vec3(0.0f), glm::vec3(1.0f)), flat * amount);
}

}  // namespace

std::vector<float> BuildShadeGrid(const physics::Heightfield& field, const std::vector<GroundShade>& shades, float deepest) {
  const int res = field.Resolution();
  const float half = field.Size() * 0.5f, spacing = field.Spacing();
  std::vector<float> dark(static_cast<std::size_t>(res) * res, 0.0f);
  for (const GroundShade& s : shades) {
    if (s.radius <= 0.0f) continue;
    const int i0 = std::max(0, static_cast<int>(std::floor((s.x - s.radius + half) / spacing)));
    const int i1 = std::min(res - 1, static_cast<int>(std::ceil((s.x + s.radius + half) / spacing)));
    const int j0 = std::max(0, static_cast<int>(std::floor((s.z - s.radius + half) / spacing)));
    const int j1 = std::min(res - 1, static_cast<int>(std::ceil((s.z + s.radius + half) / spacing)));
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        const float dx = -half + i * spacing - s.x, dz = -half + j * spacing - s.z;
        const float d = std::sqrt(dx * dx + dz * dz) / s.radius;
        if (d < 1.0f) dark[static_cast<std::size_t>(j) * res + i] += s.darkness * (1.0f - d * d);
      }
    }
  }
  for (float& v : dark) v = 1.0f - std::min(v, deepest);
  return dark;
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
          v.colour = GroundPatches(TerrainColour(slope, hf, noise, style), seed, x, z, slope, style.patches);
          if (style.shade.size() == static_cast<std::size_t>(res) * res) v.colour *= style.shade[static_cast<std::size_t>(j) * res + i];
          tile.vertices.push_back(v);
        }
      }
      // Every sample of a cell, not just its corners, must be under: a bump inside a coarse
      // cell could keep the water above it dry.
      auto hidden = [&](int c, int r) {
        for (int j = r * style.step; j <= (r + 1) * style.step; ++j)
          for (int i = c * style.step; i <= (c + 1) * style.step; ++i)
            if (!(field.Sample(i, j) < style.hiddenBelow)) return false;
        return true;
      };
      for (int r = 0; r < r1 - r0; ++r) {
        for (int c = 0; c < c1 - c0; ++c) {
          if (hidden(c0 + c, r0 + r)) continue;
          const std::uint32_t a = r * w + c, b = a + 1, d = a + w, e = d + 1;
          // Counter-clockwise seen from above (+Y): x runs right, z runs towards the viewer.
          tile.indices.insert(tile.indices.end(), {a, d, e, a, e, b});
        }
      }
      if (style.skirtDepth > 0.0f) {
        // Walk the border anticlockwise seen from above; each border edge gets a quad hanging
        // down, wound to face outwards.
        std::vector<std::uint32_t> ring;
        const int h = r1 - r0 + 1;
        for (int c = 0; c < w - 1; ++c) ring.push_back(c);                       // z = min edge
        for (int r = 0; r < h - 1; ++r) ring.push_back(r * w + (w - 1));         // x = max edge
        for (int c = w - 1; c > 0; --c) ring.push_back((h - 1) * w + c);         // z = max edge
        for (int r = h - 1; r > 0; --r) ring.push_back(r * w);                   // x = min edge
        const std::uint32_t base = static_cast<std::uint32_t>(tile.vertices.size());
        for (std::uint32_t idx : ring) {
          MeshVertex v = tile.vertices[idx];
          v.position.y -= style.skirtDepth;
          tile.vertices.push_back(v);
        }
        const std::uint32_t n = static_cast<std::uint32_t>(ring.size());
        for (std::uint32_t k = 0; k < n; ++k) {
          const std::uint32_t a = ring[k], b = ring[(k + 1) % n];
          const std::uint32_t la = base + k, lb = base + (k + 1) % n;
          tile.indices.insert(tile.indices.end(), {a, b, lb, a, lb, la});
        }
      }
      tiles.push_back(std::move(tile));
    }
  }
  return tiles;
}

namespace {

// Levels of detail only meet without gaps in their samples when the tiles split the grid evenly
// and every step divides a tile. Returns the tile size in cells.
int CheckLodTiling(const char* who, const physics::Heightfield& field, int tilesPerSide, const std::vector<int>& steps) {
  if (steps.empty()) throw std::invalid_argument(std::string(who) + ": need at least one step");
  const int cells = field.Resolution() - 1;
  if (tilesPerSide < 1 || cells % tilesPerSide != 0) {
    throw std::invalid_argument(std::string(who) + ": tiles must divide the grid evenly");
  }
  const int tileCells = cells / tilesPerSide;
  for (int step : steps) {
    if (step < 1 || tileCells % step != 0) throw std::invalid_argument(std::string(who) + ": each step must divide the tile size");
  }
  return tileCells;
}

}  // namespace

std::vector<TerrainTile> BuildTerrainLodTiles(const physics::Heightfield& field, int tilesPerSide,
                                              const std::vector<int>& steps,
                                              const TerrainStyle& style) {
  CheckLodTiling("BuildTerrainLodTiles", field, tilesPerSide, steps);
  std::vector<TerrainTile> tiles(static_cast<std::size_t>(tilesPerSide) * tilesPerSide);
  for (int step : steps) {
    TerrainStyle s = style;
    s.step = step;
    std::vector<MeshData> level = BuildTerrainTiles(field, tilesPerSide, s);
    for (std::size_t t = 0; t < tiles.size(); ++t) tiles[t].lods.push_back(std::move(level[t]));
  }
  for (TerrainTile& t : tiles) t.bounds = t.lods.front().Bounds();
  return tiles;
}

float TerrainLodCrack(const physics::Heightfield& field, int tilesPerSide, const std::vector<int>& steps) {
  const int tileCells = CheckLodTiling("TerrainLodCrack", field, tilesPerSide, steps);
  const int cells = field.Resolution() - 1;
  // Along a border, a level of detail is the polyline through every step-th sample.
  auto heightAt = [&](int along, int step, auto sample) {
    const int a = along / step * step, b = std::min(a + step, cells);
    const float t = b == a ? 0.0f : static_cast<float>(along - a) / static_cast<float>(b - a);
    return sample(a) + (sample(b) - sample(a)) * t;
  };
  float crack = 0.0f;
  for (int line = 0; line <= cells; line += tileCells) {
    auto alongX = [&](int i) { return field.Sample(i, line); };
    auto alongZ = [&](int j) { return field.Sample(line, j); };
    for (int k = 0; k <= cells; ++k) {
      float loX = 1e30f, hiX = -1e30f, loZ = 1e30f, hiZ = -1e30f;
      for (int step : steps) {
        const float x = heightAt(k, step, alongX), z = heightAt(k, step, alongZ);
        loX = std::min(loX, x);
        hiX = std::max(hiX, x);
        loZ = std::min(loZ, z);
        hiZ = std::max(hiZ, z);
      }
      crack = std::max({crack, hiX - loX, hiZ - loZ});
    }
  }
  return crack;
}

int PickTerrainLod(const Aabb& bounds, const glm::vec3& camera, float lodDistance, int lodCount) {
  if (lodCount <= 1 || !(lodDistance > 0.0f)) return 0;
  const glm::vec3 nearest = glm::clamp(camera, bounds.min, bounds.max);
  const int lod = static_cast<int>(glm::distance(nearest, camera) / lodDistance);
  return std::min(lod, lodCount - 1);
}

}  // namespace bw::render::models
