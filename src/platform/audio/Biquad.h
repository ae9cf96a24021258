// Biquad: second-order filters (low-pass, high-pass, band-pass) for resonant sounds: metal
// ringing in the reload, the howl of snow wind, the body of footsteps.
// Depends on Clip.h for the sample rate.
#pragma once

#include "platform/audio/Clip.h"

namespace bw::audio {

class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    // q controls the resonance; 0.707 is flat, 10 and more rings like struck metal.
    // Band-pass has unit gain at the centre. Throws std::invalid_argument for a frequency
    // outside (0, Nyquist) or a q that is not positive.
    Biquad(Kind kind, double frequencyHz, double q, int sampleRate = kSampleRate);

    // Keeps the state so sweeping the frequency does not click.
    void Set(double frequencyHz, double q);

    float Process(float x) {
        // Transposed direct form II: two state values, and well behaved in float.
        float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    Kind kind_;
    double sampleRate_;
    float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

}  // namespace bw::audio
