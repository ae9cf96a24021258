// Oscillator: phase-accumulating tone generators (sine, triangle, saw, square) for the
// synthesiser's music, birds and metallic partials, plus the fast table sine they share.
// Depends on Clip.h for the sample rate.
#pragma once

#include "platform/audio/Clip.h"

#include <array>
#include <cstdint>

namespace bw::audio {

namespace detail {
inline constexpr int kSineTableBits = 12;
inline constexpr int kSineTableSize = 1 << kSineTableBits;
// One period of sine plus a guard entry for the interpolation; filled before main runs.
extern const std::array<float, kSineTableSize + 1> kSineTable;
}  // namespace detail

// Phase as a 32-bit fraction of a cycle: it wraps by itself, and doubling or tripling it
// gives the harmonics for free. Resolution is 1e-5 Hz at 44.1 kHz.
using Phase = std::uint32_t;

// Phase advance per sample for a frequency.
inline Phase PhaseStep(double frequency, int sampleRate = kSampleRate) {
    double cycles = frequency / sampleRate;
    cycles -= static_cast<double>(static_cast<std::int64_t>(cycles));
    if (cycles < 0.0) cycles += 1.0;
    return static_cast<Phase>(static_cast<std::uint64_t>(cycles * 4294967296.0));
}

// sin(2*pi*phase) from a table with linear interpolation (error below 1e-6). The synthesiser
// evaluates tens of millions of sines at start; the library call, or even floating-point
// phase bookkeeping, would eat the whole time budget.
inline float Sine(Phase phase) {
    constexpr int kFracBits = 32 - detail::kSineTableBits;
    std::uint32_t i = phase >> kFracBits;
    float frac = static_cast<float>(phase & ((1u << kFracBits) - 1u)) *
                 (1.0f / static_cast<float>(1u << kFracBits));
    float a = detail::kSineTable[i];
    float b = detail::kSineTable[i + 1];
    return a + (b - a) * frac;
}

// The same for a phase in cycles held as a double (any value, negative included).
inline float SineOfPhase(double phase) {
    double p = phase - static_cast<double>(static_cast<std::int64_t>(phase));
    if (p < 0.0) p += 1.0;
    return Sine(static_cast<Phase>(static_cast<std::uint64_t>(p * 4294967296.0)));
}

// Triangle starting at zero and rising, like the sine, so notes begin without a step.
inline float Triangle(Phase phase) {
    float f = static_cast<float>(phase + 0x40000000u) * (1.0f / 4294967296.0f);
    float d = f - 0.5f;
    return 1.0f - 4.0f * (d < 0.0f ? -d : d);
}

enum class Waveform { Sine, Triangle, Saw, Square };

class Oscillator {
public:
    // phase is the starting point in cycles, so 0.25 starts a sine at its peak.
    // Throws std::invalid_argument for a frequency outside [0, Nyquist) or a bad rate.
    Oscillator(Waveform waveform, double frequency, int sampleRate = kSampleRate,
               double phase = 0.0);

    void SetFrequency(double frequency);
    double Frequency() const { return frequency_; }

    // The next sample in [-1, 1]; advances the phase by one sample.
    float Next() {
        float value = waveform_ == Waveform::Sine       ? Sine(phase_)
                    : waveform_ == Waveform::Triangle ? Triangle(phase_)
                                                      : Shaped();
        phase_ += step_;
        return value;
    }

private:
    float Shaped() const;

    Waveform waveform_;
    double frequency_ = 0.0;
    int sampleRate_;
    Phase phase_ = 0;
    Phase step_ = 0;
};

}  // namespace bw::audio
