// SkyPresets: matching sky, sun and fog for each kind of weather, so a level only names its
// weather and gets a consistent look. Depends on RenderFrame.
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

Atmosphere AtmosphereFor(Weather weather);
// Copies the atmosphere into a frame.
void ApplyAtmosphere(const Atmosphere& atmosphere, RenderFrame& frame);
// "clear", "overcast", "dusk", "snow", "rain"; throws std::invalid_argument otherwise.
Weather ParseWeather(std::string_view name);

}  // namespace bw::render::models
