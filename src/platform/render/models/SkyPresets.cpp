// Sky presets. The fog colour is always close to the horizon colour so distant terrain fades
// into the sky instead of ending in a hard line.
#include "platform/render/models/SkyPresets.h"

#include <stdexcept>
#include <string>

namespace bw::render::models {

Atmosphere AtmosphereFor(Weather weather) {
  Atmosphere a;
  switch (weather) {
    case Weather::ClearDay:
      a.sky = {{0.30f, 0.52f, 0.85f}, {0.74f, 0.85f, 0.94f}, 1.0f};
      a.light = {glm::normalize(glm::vec3(-0.45f, -0.75f, -0.5f)), {1.05f, 0.96f, 0.82f}, {0.36f, 0.42f, 0.50f}};
      a.fog = {{0.72f, 0.82f, 0.90f}, 70.0f, 420.0f};
      break;
    case Weather::Overcast:
      a.sky = {{0.52f, 0.57f, 0.62f}, {0.74f, 0.76f, 0.78f}, 0.0f};
      a.light = {glm::normalize(glm::vec3(-0.2f, -0.9f, -0.3f)), {0.62f, 0.62f, 0.62f}, {0.50f, 0.52f, 0.55f}};
      a.fog = {{0.72f, 0.74f, 0.76f}, 40.0f, 300.0f};
      break;
    case Weather::Dusk:
      a.sky = {{0.22f, 0.26f, 0.48f}, {0.95f, 0.62f, 0.40f}, 1.2f};
      a.light = {glm::normalize(glm::vec3(-0.85f, -0.22f, -0.4f)), {1.0f, 0.62f, 0.38f}, {0.28f, 0.26f, 0.36f}};
      a.fog = {{0.78f, 0.58f, 0.48f}, 50.0f, 380.0f};
      break;
    case Weather::Snow:
      a.sky = {{0.62f, 0.67f, 0.74f}, {0.86f, 0.88f, 0.91f}, 0.2f};
      a.light = {glm::normalize(glm::vec3(-0.3f, -0.8f, -0.4f)), {0.75f, 0.78f, 0.84f}, {0.55f, 0.58f, 0.64f}};
      a.fog = {{0.84f, 0.86f, 0.90f}, 25.0f, 220.0f};
      break;
    case Weather::Rain:
      a.sky = {{0.38f, 0.42f, 0.47f}, {0.60f, 0.63f, 0.66f}, 0.0f};
      a.light = {glm::normalize(glm::vec3(-0.2f, -0.9f, -0.3f)), {0.50f, 0.52f, 0.55f}, {0.42f, 0.45f, 0.48f}};
      a.fog = {{0.58f, 0.61f, 0.64f}, 25.0f, 240.0f};
      break;
  }
  return a;
}

void ApplyAtmosphere(const Atmosphere& atmosphere, RenderFrame& frame) {
  frame.sky = atmosphere.sky;
  frame.light = atmosphere.light;
  frame.fog = atmosphere.fog;
}

Weather ParseWeather(std::string_view name) {
  if (name == "clear") return Weather::ClearDay;
  if (name == "overcast") return Weather::Overcast;
  if (name == "dusk") return Weather::Dusk;
  if (name == "snow") return Weather::Snow;
  if (name == "rain") return Weather::Rain;
  throw std::invalid_argument("Unknown weather: " + std::string(name));
}

}  // namespace bw::render::models
