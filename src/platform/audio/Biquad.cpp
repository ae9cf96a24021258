// Biquad: coefficient design for the standard second-order low-pass, high-pass and
// band-pass shapes.
// Depends on Biquad.h.
#include "platform/audio/Biquad.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace bw::audio {

Biquad::Biquad(Kind kind, double frequencyHz, double q, int sampleRate)
    : kind_(kind), sampleRate_(sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("biquad sample rate must be positive");
    // Set reads kind_ and sampleRate_, so both must be initialised, and the rate checked, before
    // this call.
    Set(frequencyHz, q);
}

void Biquad::Set(double frequencyHz, double q) {
    // The negated comparison also rejects NaN, which a plain <= 0 test would let through.
    if (!(frequencyHz > 0.0) || frequencyHz >= sampleRate_ * 0.5) {
        throw std::invalid_argument("biquad frequency must be in (0, Nyquist)");
    }
    if (!(q > 0.0)) throw std::invalid_argument("biquad q must be positive");
    double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate_;
    double cw = std::cos(w);
    // A larger q gives a smaller alpha, which brings a2_ closer to 1, so the state decays more
    // slowly and the filter rings longer.
    double alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
        case Kind::LowPass:
            b0 = (1.0 - cw) * 0.5;
            b1 = 1.0 - cw;
            b2 = b0;
            break;
        case Kind::HighPass:
            b0 = (1.0 + cw) * 0.5;
            b1 = -(1.0 + cw);
            b2 = b0;
            break;
        case Kind::BandPass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 scales the leading feedback coefficient to 1, which is why Process has no a0
    // term. z1_ and z2_ stay untouched here.
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(-2.0 * cw / a0);
    a2_ = static_cast<float>((1.0 - alpha) / a0);
}

}  // namespace bw::audio
