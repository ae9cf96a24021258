// MusicSounds: recipes for the menu music loop and the level-complete and level-failed stings.
// Depends on Clip.h and ClipBuild.h; used through Synth.
#pragma once

#include "platform/audio/Clip.h"
#include "platform/audio/ClipBuild.h"

#include <cstdint>

namespace bw::audio {

// Stereo, loopable: eight bars in G major at 100 beats a minute (two turns of a four-chord
// progression) with pad, bass, plucked arpeggio, a flute-like melody and a soft shaker.
Clip MakeMenuMusic(std::uint64_t seed);
// The same clip in pieces of a bar or a few melody notes each.
ClipBuild BuildMenuMusic(std::uint64_t seed);

// Stereo: a quick rising major arpeggio ending on a held high note over the major chord.
Clip MakeLevelCompleteSting(std::uint64_t seed);

// Stereo: a slow falling minor arpeggio, the last note sagging flat, over a low minor chord.
Clip MakeLevelFailedSting(std::uint64_t seed);

}  // namespace bw::audio
