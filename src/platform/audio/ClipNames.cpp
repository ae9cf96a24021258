// ClipNames: mapping from sound kinds to registered clip names.
// Depends on ClipNames.h.
#include "platform/audio/ClipNames.h"

#include <stdexcept>

namespace bw::audio {

// Turns a sound kind or a footstep take number into its clip name. The enum lookups return views
// of compile-time constants, while footsteps build a new string; each throws std::out_of_range for
// a value it does not know.
std::string_view RifleShotClipName(RifleClass rifle) {
    switch (rifle) {
        case RifleClass::Light: return clip::kRifleLight;
        case RifleClass::Medium: return clip::kRifleMedium;
        case RifleClass::Heavy: return clip::kRifleHeavy;
    }
    // Reached only when an integer outside the enumerators was cast to RifleClass.
    throw std::out_of_range("unknown rifle class");
}

std::string_view AmbienceClipName(Ambience ambience) {
    switch (ambience) {
        case Ambience::Forest: return clip::kAmbienceForest;
        case Ambience::Rain: return clip::kAmbienceRain;
        case Ambience::SnowWind: return clip::kAmbienceSnowWind;
    }
    throw std::out_of_range("unknown ambience");
}

std::string FootstepClipName(int variant) {
    if (variant < 0 || variant >= kFootstepVariants) {
        throw std::out_of_range("footstep variant " + std::to_string(variant) + " does not exist");
    }
    return "footstep_grass_" + std::to_string(variant);
}

}  // namespace bw::audio
