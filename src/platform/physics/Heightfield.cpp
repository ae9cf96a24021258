// Heightfield: seeded fractal gradient noise sampled on a grid, rescaled to the requested
// relief and levelled around the origin. Uses only integer hashing and float arithmetic so the
// same def gives the same terrain on every run. Depends on the standard library and GLM.
#include "platform/physics/Heightfield.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

namespace bw::physics {
namespace {

// Large enough for any level we plan, small enough that a typo cannot ask for gigabytes.
constexpr int kMaxResolution = 8193;

// The clearing is level out to this fraction of the terrain size and blends back into the
// hills by the outer fraction, so the player never starts on a slope.
constexpr float kClearingFlatFraction = 0.06f;
constexpr float kClearingBlendFraction = 0.16f;

// The broadest hills span this fraction of the terrain.
constexpr float kBaseWavelengthFraction = 0.4f;
constexpr int kMaxOctaves = 6;

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u + 0x632BE5ABu;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// A fixed gradient table keeps the noise free of trigonometry, whose last bits may differ
// between standard libraries.
constexpr float kDiag = 0.70710678f;
constexpr std::array<std::array<float, 2>, 8> kGradients{{
    {1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f},
    {kDiag, kDiag}, {-kDiag, kDiag}, {kDiag, -kDiag}, {-kDiag, -kDiag},
}};

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float CornerDot(int32_t ix, int32_t iy, float dx, float dy, uint32_t seed) {
  const auto& g = kGradients[Hash(ix, iy, seed) & 7u];
  return g[0] * dx + g[1] * dy;
}

// Gradient noise in roughly [-1, 1].
float GradientNoise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx);
  const auto iy = static_cast<int32_t>(fy);
  const float dx = x - fx;
  const float dy = y - fy;
  const float n00 = CornerDot(ix, iy, dx, dy, seed);
  const float n10 = CornerDot(ix + 1, iy, dx - 1.0f, dy, seed);
  const float n01 = CornerDot(ix, iy + 1, dx, dy - 1.0f, seed);
  const float n11 = CornerDot(ix + 1, iy + 1, dx - 1.0f, dy - 1.0f, seed);
  const float u = Fade(dx);
  const float v = Fade(dy);
  const float a = n00 + (n10 - n00) * u;
  const float b = n01 + (n11 - n01) * u;
  return (a + (b - a) * v) * 1.41421356f;
}

struct Fbm {
  uint32_t seed;
  int octaves;
  float base_frequency;
  float gain;

  float operator()(float x, float z) const {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float frequency = base_frequency;
    for (int o = 0; o < octaves; ++o) {
      // Each octave gets its own seed so the layers do not line up.
      const uint32_t octave_seed = Hash(static_cast<int32_t>(o), 0x5EED, seed);
      sum += amplitude * GradientNoise(x * frequency, z * frequency, octave_seed);
      amplitude *= gain;
      frequency *= 2.0f;
    }
    return sum;
  }
};

void Validate(const HeightfieldDef& def) {
  if (def.resolution < 2 || def.resolution > kMaxResolution) {
    throw std::invalid_argument("Heightfield resolution must be in [2, " +
                                std::to_string(kMaxResolution) + "], got " +
                                std::to_string(def.resolution));
  }
  if (!std::isfinite(def.size) || def.size <= 0.0f) {
    throw std::invalid_argument("Heightfield size must be a positive number of metres");
  }
  if (!std::isfinite(def.height) || def.height < 0.0f) {
    throw std::invalid_argument("Heightfield height must be zero or more metres");
  }
  if (!std::isfinite(def.roughness) || def.roughness < 0.0f || def.roughness > 1.0f) {
    throw std::invalid_argument("Heightfield roughness must be in [0, 1]");
  }
}

}  // namespace

Heightfield::Heightfield(const HeightfieldDef& def) : def_(def) {
  Validate(def_);
  const int res = def_.resolution;
  const float half = def_.size * 0.5f;
  spacing_ = def_.size / static_cast<float>(res - 1);
  clearing_radius_ = def_.size * kClearingFlatFraction;

  // Octaves stop before their wavelength drops under two samples: finer detail would only
  // alias into noise the grid cannot show.
  const float base_wavelength = def_.size * kBaseWavelengthFraction;
  int octaves = 1;
  while (octaves < kMaxOctaves &&
         base_wavelength / static_cast<float>(1 << octaves) >= 2.0f * spacing_) {
    ++octaves;
  }
  const Fbm fbm{def_.seed, octaves, 1.0f / base_wavelength, 0.2f + 0.5f * def_.roughness};

  samples_.resize(static_cast<size_t>(res) * static_cast<size_t>(res));
  for (int j = 0; j < res; ++j) {
    const float z = -half + static_cast<float>(j) * spacing_;
    for (int i = 0; i < res; ++i) {
      const float x = -half + static_cast<float>(i) * spacing_;
      samples_[static_cast<size_t>(j) * res + i] = fbm(x, z);
    }
  }

  // Stretch the raw noise to exactly the requested relief.
  const auto [raw_min_it, raw_max_it] = std::minmax_element(samples_.begin(), samples_.end());
  const float raw_min = *raw_min_it;
  const float raw_range = *raw_max_it - raw_min;
  const float scale = raw_range > 0.0f ? def_.height / raw_range : 0.0f;
  for (float& s : samples_) s = (s - raw_min) * scale;
  const float centre = std::clamp((fbm(0.0f, 0.0f) - raw_min) * scale, 0.0f, def_.height);

  // Level the clearing to the ground height at the centre and ease back into the hills.
  const float flat = clearing_radius_;
  const float outer = def_.size * kClearingBlendFraction;
  for (int j = 0; j < res; ++j) {
    const float z = -half + static_cast<float>(j) * spacing_;
    for (int i = 0; i < res; ++i) {
      const float x = -half + static_cast<float>(i) * spacing_;
      const float r = std::sqrt(x * x + z * z);
      const float t = std::clamp((r - flat) / (outer - flat), 0.0f, 1.0f);
      const float w = t * t * (3.0f - 2.0f * t);
      float& s = samples_[static_cast<size_t>(j) * res + i];
      s = centre + (s - centre) * w;
    }
  }

  const auto [min_it, max_it] = std::minmax_element(samples_.begin(), samples_.end());
  min_height_ = *min_it;
  max_height_ = *max_it;
}

float Heightfield::HeightAt(float x, float z) const {
  if (std::isnan(x) || std::isnan(z)) {
    throw std::invalid_argument("Heightfield::HeightAt needs real coordinates, got NaN");
  }
  const int res = def_.resolution;
  const float half = def_.size * 0.5f;
  const float last = static_cast<float>(res - 1);
  const float gx = std::clamp((x + half) / spacing_, 0.0f, last);
  const float gz = std::clamp((z + half) / spacing_, 0.0f, last);
  const int i = std::min(static_cast<int>(gx), res - 2);
  const int j = std::min(static_cast<int>(gz), res - 2);
  const float tx = gx - static_cast<float>(i);
  const float tz = gz - static_cast<float>(j);
  const size_t row = static_cast<size_t>(j) * res;
  const float h00 = samples_[row + i];
  const float h10 = samples_[row + i + 1];
  const float h01 = samples_[row + res + i];
  const float h11 = samples_[row + res + i + 1];
  const float a = h00 + (h10 - h00) * tx;
  const float b = h01 + (h11 - h01) * tx;
  return a + (b - a) * tz;
}

glm::vec3 Heightfield::NormalAt(float x, float z) const {
  const float s = spacing_;
  const float dx = HeightAt(x + s, z) - HeightAt(x - s, z);
  const float dz = HeightAt(x, z + s) - HeightAt(x, z - s);
  return glm::normalize(glm::vec3(-dx, 2.0f * s, -dz));
}

float Heightfield::Sample(int i, int j) const {
  const int res = def_.resolution;
  if (i < 0 || j < 0 || i >= res || j >= res) {
    throw std::out_of_range("Heightfield::Sample(" + std::to_string(i) + ", " +
                            std::to_string(j) + ") outside a grid of " + std::to_string(res));
  }
  return samples_[static_cast<size_t>(j) * res + i];
}

}  // namespace bw::physics
