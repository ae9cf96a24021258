// ClipNames: the kinds of sound the synthesiser knows and the names their clips are
// registered under in the audio device, so game code and the device agree on one spelling.
// Depends only on the standard library.
#pragma once

#include <string>
#include <string_view>

namespace bw::audio {

enum class RifleClass { Light, Medium, Heavy };
enum class Ambience { Forest, Rain, SnowWind };

// Footsteps come in a few takes so a walk does not repeat the same step.
inline constexpr int kFootstepVariants = 4;

namespace clip {
inline constexpr std::string_view kRifleLight = "rifle_light";
inline constexpr std::string_view kRifleMedium = "rifle_medium";
inline constexpr std::string_view kRifleHeavy = "rifle_heavy";
inline constexpr std::string_view kReload = "reload";
inline constexpr std::string_view kAmbienceForest = "ambience_forest";
inline constexpr std::string_view kAmbienceRain = "ambience_rain";
inline constexpr std::string_view kAmbienceSnowWind = "ambience_snow_wind";
inline constexpr std::string_view kMenuMusic = "music_menu";
inline constexpr std::string_view kLevelComplete = "sting_level_complete";
inline constexpr std::string_view kLevelFailed = "sting_level_failed";
inline constexpr std::string_view kUiClick = "ui_click";
}  // namespace clip

std::string_view RifleShotClipName(RifleClass rifle);
std::string_view AmbienceClipName(Ambience ambience);
// "footstep_grass_0" up to kFootstepVariants - 1; throws std::out_of_range otherwise.
std::string FootstepClipName(int variant);

}  // namespace bw::audio
