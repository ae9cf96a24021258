// Oscillator: the sine table and the band-limited saw and square (PolyBLEP
// corrections), so the bright waveforms do not alias into audible whistles at high notes.
// Depends on Oscillator.h.
#include "platform/audio/Oscillator.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace bw::audio {

namespace detail {
const std::array<float, kSineTableSize + 1> kSineTable = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i) {
        t[static_cast<std::size_t>(i)] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSineTableSize));
    }
    return t;
}();
}  // namespace detail

namespace {

constexpr double kPhaseToCycles = 1.0 / 4294967296.0;

// Smooths the jump of a saw or square at the wrap point across one sample on each side.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Oscillator::Oscillator(Waveform waveform, double frequency, int sampleRate, double phase)
    : waveform_(waveform), sampleRate_(sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("oscillator sample rate must be positive");
    double p = phase - std::floor(phase);
    phase_ = static_cast<Phase>(static_cast<std::uint64_t>(p * 4294967296.0));
    SetFrequency(frequency);
}

void Oscillator::SetFrequency(double frequency) {
    if (!(frequency >= 0.0) || frequency >= sampleRate_ * 0.5) {
        throw std::invalid_argument("oscillator frequency must be in [0, Nyquist)");
    }
    frequency_ = frequency;
    step_ = PhaseStep(frequency, sampleRate_);
}

float Oscillator::Shaped() const {
    const double p = phase_ * kPhaseToCycles;
    const double dt = step_ * kPhaseToCycles;
    double value = 0.0;
    switch (waveform_) {
        case Waveform::Sine:
            value = Sine(phase_);
            break;
        case Waveform::Triangle:
            value = Triangle(phase_);
            break;
        case Waveform::Saw:
            value = 2.0 * p - 1.0 - PolyBlep(p, dt);
            break;
        case Waveform::Square: {
            value = (p < 0.5 ? 1.0 : -1.0) + PolyBlep(p, dt);
            double shifted = p + 0.5;
            if (shifted >= 1.0) shifted -= 1.0;
            value -= PolyBlep(shifted, dt);
            break;
        }
    }
    return static_cast<float>(value);
}

}  // namespace bw::audio
