// Envelope: the attack-decay-sustain-release shape that turns raw oscillators into notes.
// Depends only on the standard library.
#pragma once

#include <cstddef>

namespace bw::audio {

// Evaluated as a pure function of time so a note can be rendered at any offset, which the
// loop renderer needs when a note wraps past the end of a loop back to its start.
struct Adsr {
    double attack = 0.01;   // seconds from 0 up to 1
    double decay = 0.1;     // seconds from 1 down to sustain
    double sustain = 0.7;   // level held while the note is down
    double release = 0.2;   // seconds from the level at note-off down to 0

    // Level in [0, 1] at t seconds after note-on for a note held for `held` seconds. It is
    // exactly 0 before the start and from the end of the release on, and continuous in
    // between, so notes never start or stop with a step.
    float Level(double t, double held) const {
        if (t < 0.0) return 0.0f;
        if (held < 0.0) held = 0.0;
        if (t <= held) return static_cast<float>(HeldLevel(t));
        if (t >= held + release) return 0.0f;  // compared this way so Length() itself is 0
        double u = (t - held) / release;
        double rest = 1.0 - u;
        return static_cast<float>(HeldLevel(held) * rest * rest);
    }
    double Length(double held) const { return held + release; }

private:
    // Level while the note is still down, t in [0, held]. Inline with Level because the
    // music renderer asks for it on every sample of every note.
    double HeldLevel(double t) const {
        if (t < attack) return t / attack;
        double u = decay > 0.0 ? (t - attack) / decay : 1.0;
        if (u >= 1.0) return sustain;
        double rest = 1.0 - u;
        // Squared falls fast then settles, closer to a real decay than a straight line.
        return sustain + (1.0 - sustain) * rest * rest;
    }
};

// Writes env.Level for `frames` samples from note-on. Exact every 16 samples and straight
// lines between: the fastest segment in use lasts milliseconds, so the difference cannot be
// heard, and it spares the renderer two divisions per sample.
void FillEnvelope(const Adsr& env, double held, float* out, std::size_t frames,
                  int sampleRate);

}  // namespace bw::audio
