// Random: the small seeded generator behind every noise source and every random choice the
// synthesiser makes, so the same seed always gives the same sounds.
// Depends only on the standard library.
#pragma once

#include <cstdint>
#include <string_view>

namespace bw::audio {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // SplitMix64: one add and three mixing steps, plenty for audio noise and much faster than
    // the standard engines, and its output is fixed by the algorithm rather than the library.
    std::uint64_t NextU64() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1): white noise.
    float White() { return Unit() * 2.0f - 1.0f; }
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // Uniform integer in [0, n); n must be positive.
    std::uint32_t Below(std::uint32_t n) {
        return static_cast<std::uint32_t>(((NextU64() >> 32) * n) >> 32);
    }

private:
    std::uint64_t state_;
};

// A seed for one named sound, taken from the base seed, so each clip comes out the same
// whatever order the clips are made in.
inline std::uint64_t DeriveSeed(std::uint64_t seed, std::string_view tag) {
    std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a over the tag
    for (char c : tag) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    Random mix(seed ^ h);
    return mix.NextU64();
}

}  // namespace bw::audio
