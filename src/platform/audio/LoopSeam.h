// LoopSeam: turns a rendered stretch of sound into a loop that repeats without a click,
// first by blending its overhang into its head, then by starting it where it is quiet.
// Depends on SignalBuffer.h.
#pragma once

#include "platform/audio/SignalBuffer.h"

#include <cstddef>

namespace bw::audio {

// The buffer holds loopFrames plus an overhang rendered past the loop end. The overhang is
// cross-faded into the head (equal power, which suits uncorrelated noise) and dropped, so the
// last sample of the loop flows into the first. Throws std::invalid_argument when the
// overhang is empty or longer than the loop.
void BlendLoopOverhang(SignalBuffer& buffer, std::size_t loopFrames);

// Rotates a buffer that already loops seamlessly so that it begins at its quietest point
// between `leadFrames` before its current start and `searchFrames` after it (judged over both
// neighbours of the seam in every channel). A loop that starts and ends near zero also starts
// cleanly the first time it plays and stops cleanly when halted at its end.
void RotateToQuietPoint(SignalBuffer& buffer, std::size_t searchFrames, std::size_t leadFrames = 0);

}  // namespace bw::audio
