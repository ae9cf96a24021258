// FoleySounds: recipes for footsteps on grass and the menu click.
// Depends on Clip.h; used through Synth.
#pragma once

#include "platform/audio/Clip.h"

#include <cstdint>

namespace bw::audio {

// Mono: a soft heel thud under a crackle of grass blades, heel then toe. Each variant draws
// its own timings and colours from the seed.
Clip MakeFootstepGrass(int variant, std::uint64_t seed);

// Mono: a short bright tick, about 30 ms.
Clip MakeUiClick(std::uint64_t seed);

}  // namespace bw::audio
