// Water plane: a grid of quads with a soft colour ripple baked into the vertices.
#include "platform/render/models/WaterModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {

// Builds water as flat grids of quads centred on the origin, tinted cell by cell. One builder
// fills a whole square at height zero; the other takes a heightfield and a level, and keeps just
// the cells where some probed ground lies below that level. LakeLevel turns a share of the relief
// into such a level.
MeshData BuildWaterPlane(float size, int cells) {
  // Written as a negated comparison so that a NaN size is rejected too.
  if (cells < 1 || !(size > 0.0f)) throw std::invalid_argument("BuildWaterPlane: bad size or cells");
  MeshBuilder b;
  const float cell = size / cells;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const glm::vec3 centre(-size * 0.5f + (i + 0.5f) * cell, 0.0f, -size * 0.5f + (j + 0.5f) * cell);
      // The phase runs on cell indices, not metres, so a different cell count changes the ripple's
      // width on the ground.
      const float ripple = 0.5f + 0.5f * std::sin(i * 1.7f + j * 0.9f);
      b.Quad({cell, cell}, palette::Mix(palette::kWater, palette::kWater * 1.25f, ripple * 0.5f),
             glm::translate(glm::mat4(1.0f), centre));
    }
  }
  return b.Build();
}

float LakeLevel(const physics::Heightfield& field, float share) {
  // A level under the lowest ground leaves every cell dry; with heights 2 to 12, share 0 gives 1
  // and share 0.3 gives 5.
  if (share <= 0.0f) return field.MinHeight() - 1.0f;
  return field.MinHeight() + (field.MaxHeight() - field.MinHeight()) * std::min(share, 1.0f);
}

MeshData BuildWaterSurface(const physics::Heightfield& field, float level, int cells) {
  if (cells < 1) throw std::invalid_argument("BuildWaterSurface: need at least one cell");
  MeshBuilder b;
  const float size = field.Size();
  const float cell = size / cells;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const float x0 = -size * 0.5f + i * cell, z0 = -size * 0.5f + j * cell;
      // Probe a 3x3 pattern; a dip narrower than a third of a cell may stay dry, which is fine.
      bool wet = false;
      // Half-cell steps probe corners, edge midpoints and centre, stopping at the first wet one.
      for (int a = 0; a <= 2 && !wet; ++a) {
        for (int c = 0; c <= 2 && !wet; ++c) {
          wet = field.HeightAt(x0 + cell * 0.5f * a, z0 + cell * 0.5f * c) < level;
        }
      }
      if (!wet) continue;
      const float ripple = 0.5f + 0.5f * std::sin(i * 1.7f + j * 0.9f);
      // One wet probe floods the whole cell, so the quad runs on beneath higher ground at the
      // bank.
      b.Quad({cell, cell}, palette::Mix(palette::kWater, palette::kWater * 1.25f, ripple * 0.5f),
             glm::translate(glm::mat4(1.0f), {x0 + cell * 0.5f, level, z0 + cell * 0.5f}));
    }
  }
  return b.Build();
}

}  // namespace bw::render::models
