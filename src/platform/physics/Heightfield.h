// Heightfield: the terrain of a level as a square grid of heights, grown from a seed with
// fractal gradient noise and flattened near the centre so every level has a start clearing.
// The renderer, the walking player and the physics world all read terrain from here.
// Depends only on the standard library and GLM.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace bw::physics {

// Everything needed to rebuild the same terrain: equal defs give equal heightfields.
struct HeightfieldDef {
  uint32_t seed = 1;
  int resolution = 129;    // samples per side, at least 2
  float size = 256.0f;     // metres per side, centred on the origin
  float height = 20.0f;    // maximum relief: MaxHeight() - MinHeight() never exceeds it
  float roughness = 0.5f;  // 0 gives broad smooth hills, 1 gives rugged detail
};

// Grid layout: sample (i, j) sits at x = -size/2 + i * Spacing(), z = -size/2 + j * Spacing(),
// so i runs along +X and j along +Z. Heights are in metres above y = 0.
class Heightfield {
 public:
  // Throws std::invalid_argument when the def cannot describe a terrain.
  explicit Heightfield(const HeightfieldDef& def);

  const HeightfieldDef& Def() const { return def_; }
  int Resolution() const { return def_.resolution; }
  float Size() const { return def_.size; }
  float Spacing() const { return spacing_; }

  // Bilinear height between the four surrounding samples; positions outside the grid are
  // clamped to its edge. Throws std::invalid_argument for NaN coordinates.
  float HeightAt(float x, float z) const;

  // Unit surface normal (pointing up) from the slope of HeightAt around the point.
  glm::vec3 NormalAt(float x, float z) const;

  // Throws std::out_of_range outside [0, Resolution()).
  float Sample(int i, int j) const;

  // All samples in row order: index j * Resolution() + i.
  std::span<const float> Samples() const { return samples_; }

  float MinHeight() const { return min_height_; }
  float MaxHeight() const { return max_height_; }

  // Radius around the origin inside which the ground is perfectly level.
  float ClearingRadius() const { return clearing_radius_; }

 private:
  HeightfieldDef def_;
  float spacing_ = 1.0f;
  float clearing_radius_ = 0.0f;
  float min_height_ = 0.0f;
  float max_height_ = 0.0f;
  std::vector<float> samples_;
};

}  // namespace bw::physics
