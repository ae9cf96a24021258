// Synth: makes every sound in the game from code at start: rifle shots, reload, footsteps,
// weather ambience, menu music, result stings and the UI click. The same seed always gives
// sample-for-sample the same clips, in any order and on any thread.
// Depends on Clip.h, ClipBuild.h and ClipNames.h.
#pragma once

#include "platform/audio/Clip.h"
#include "platform/audio/ClipBuild.h"
#include "platform/audio/ClipNames.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bw::audio {

class Synth {
public:
    explicit Synth(std::uint64_t seed) : seed_(seed) {}

    std::uint64_t Seed() const { return seed_; }

    Clip RifleShot(RifleClass rifle) const;
    Clip Reload() const;
    // variant in [0, kFootstepVariants); throws std::out_of_range otherwise.
    Clip FootstepGrass(int variant) const;
    Clip AmbienceLoop(Ambience ambience) const;
    Clip MenuMusic() const;
    Clip LevelCompleteSting() const;
    Clip LevelFailedSting() const;
    Clip UiClick() const;

    // Every clip above under its ClipNames name, ready to register with the audio device,
    // always in the same order. The clips are made on up to `threads` threads (0 picks from
    // the machine, at most 4; 1 keeps everything on the calling thread); the result is
    // identical either way, because no clip depends on another.
    std::vector<NamedClip> GenerateAll(unsigned threads = 0) const;
    // The same clips one at a time, for callers that spread the work over frames:
    // Generate(i) is the i-th clip of GenerateAll's result; i >= ClipCount() throws
    // std::out_of_range.
    std::size_t ClipCount() const;
    NamedClip Generate(std::size_t index) const;
    // The i-th clip as a build to step: the long ones (music, ambience) pause every few
    // milliseconds, the rest are made in one step. Finished, it is sample for sample
    // Generate(i)'s clip. The build refers to nothing of the Synth, which may go first.
    struct NamedBuild {
        std::string name;
        ClipBuild build;
    };
    NamedBuild Build(std::size_t index) const;

private:
    struct Job {
        std::string name;
        std::function<ClipBuild()> build;
    };
    std::vector<Job> Jobs() const;  // every clip, longest first
    // Each clip draws from its own stream, so making one never shifts another.
    std::uint64_t SeedFor(std::string_view clipName) const;

    std::uint64_t seed_;
};

}  // namespace bw::audio
