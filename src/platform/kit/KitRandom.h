// KitRandom: the kit's small seeded random source (xorshift-multiply), the same on every
// platform, so a seed always plays the same way.
// Depends on: the standard library only.
#pragma once

#include <cstdint>

namespace bw::kit {

class KitRandom {
 public:
  explicit KitRandom(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed) { state_ = 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ull); Next(); }
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t state_ = 1;
};

}  // namespace bw::kit
