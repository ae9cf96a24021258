// OnePoleFilter: the cheapest low-pass and high-pass, used to darken noise into wind and
// rumble and to strip the bottom off cracks and rustles.
// Depends on Clip.h for the sample rate.
#pragma once

#include "platform/audio/Clip.h"

#include <cmath>
#include <numbers>

namespace bw::audio {

class OnePoleFilter {
public:
    enum class Kind { LowPass, HighPass };

    OnePoleFilter(Kind kind, double cutoffHz, int sampleRate = kSampleRate)
        : kind_(kind), sampleRate_(sampleRate) {
        SetCutoff(cutoffHz);
    }

    // Can be called every sample for sweeps; the state is kept, so there is no step.
    void SetCutoff(double cutoffHz) {
        a_ = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / sampleRate_));
    }

    float Process(float x) {
        low_ += a_ * (x - low_);
        return kind_ == Kind::LowPass ? low_ : x - low_;
    }

private:
    Kind kind_;
    double sampleRate_;
    float a_ = 0.0f;
    float low_ = 0.0f;
};

}  // namespace bw::audio
