// ClipBuild: the one-step build for clips too short to be worth pausing.
// Depends on ClipBuild.h.
#include "platform/audio/ClipBuild.h"

#include <utility>

namespace bw::audio {

ClipBuild WholeClip(std::function<Clip()> make) { co_return make(); }

}  // namespace bw::audio
