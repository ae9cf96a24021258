// ModelRandom: a tiny seeded generator for procedural models. Written out here (not
// std::uniform_real_distribution) so every platform grows the same trees from the same seed.
#pragma once

#include <cstdint>

namespace bw::render::models {

class ModelRandom {
 public:
  explicit ModelRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

  std::uint64_t Next() {
    // SplitMix64: small, fast and well mixed, which is all a model generator needs.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t state_;
};

// A stateless hash of grid coordinates to [0, 1), for per-vertex colour variation.
inline float HashUnit(std::uint32_t seed, int i, int j) {
  std::uint64_t h = seed;
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)) * 0x9E3779B185EBCA87ull;
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(j)) * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

}  // namespace bw::render::models
