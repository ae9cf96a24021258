// SkyPresets: the sun, sky and fog of a level from its weather and its time of day, so a level
// names only those two and gets a consistent look: a low warm sun and golden horizon in the
// morning and evening, a high white sun at noon, and cloud that hides the sun, flattens the
// light and thickens the fog. Depends on RenderFrame.
#pragma once

#include <string_view>

#include "platform/render/RenderFrame.h"

namespace bw::render::models {

enum class Weather { ClearDay, Overcast, Dusk, Snow, Rain };

struct Atmosphere {
  SkyDesc sky;
  DirectionalLight light;
  FogDesc fog;
};

// Local solar time in hours: the sun rises in the east (+X) a little before 5, stands highest
// (52 degrees, in the south, +Z) at 13 and sets in the west a little after 21. Outside the
// day the sun is held just above the horizon: a hunt never goes dark.
constexpr float kNoon = 13.0f;
// The direction sunlight travels (pointing down) at `hour`.
glm::vec3 SunDirection(float hour);

// The look of `weather` at `hour`, with the clear-air fog distances given; cloud, rain and snow
// pull the fog in from those. "Dusk" is clear weather late in the evening, whatever the hour.
Atmosphere AtmosphereFor(Weather weather, float hour = kNoon, float fogStart = 70.0f, float fogEnd = 420.0f);
// Copies the atmosphere into a frame.
void ApplyAtmosphere(const Atmosphere& atmosphere, RenderFrame& frame);
// "clear", "overcast", "dusk", "snow", "rain"; throws std::invalid_argument otherwise.
Weather ParseWeather(std::string_view name);

}  // namespace bw::render::models
