// AmbienceSounds: recipes for the weather beds that loop under a hunt.
// Depends on Clip.h, ClipBuild.h and ClipNames.h; used through Synth.
#pragma once

#include "platform/audio/Clip.h"
#include "platform/audio/ClipBuild.h"
#include "platform/audio/ClipNames.h"

#include <cstdint>

namespace bw::audio {

// Stereo, loopable. Forest: breeze in the leaves and scattered bird calls. Rain: hiss,
// patter and the odd close drop. Snow wind: a gusting, whistling howl with blown snow.
Clip MakeAmbience(Ambience ambience, std::uint64_t seed);
// The same clip in pieces of a few milliseconds each.
ClipBuild BuildAmbience(Ambience ambience, std::uint64_t seed);

}  // namespace bw::audio
