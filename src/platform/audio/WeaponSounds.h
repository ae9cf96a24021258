// WeaponSounds: recipes for the rifle shots and the bolt-action reload.
// Depends on Clip.h and ClipNames.h; used through Synth.
#pragma once

#include "platform/audio/Clip.h"
#include "platform/audio/ClipNames.h"

#include <cstdint>

namespace bw::audio {

// Stereo: a sharp supersonic crack, the muzzle boom and thump, then a forest tail of
// decorrelated reverb and a few distant echoes. Heavier rifles boom deeper and ring longer.
Clip MakeRifleShot(RifleClass rifle, std::uint64_t seed);

// Mono: bolt up, back, forward and down; each contact a burst exciting a few inharmonic
// metal resonances, with a little slide friction between.
Clip MakeReload(std::uint64_t seed);

}  // namespace bw::audio
