// Sky presets. The sun's height sets how warm and strong its light is and how golden the
// horizon glows; cloud then greys and dims all of it. The fog colour is always close to the
// horizon colour so distant terrain fades into the sky instead of ending in a hard line.
#include "platform/render/models/SkyPresets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace bw::render::models {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSunrise = 5.0f, kDayLength = 16.0f;
constexpr float kHighestSun = 52.0f, kLowestSun = 3.0f;  // degrees above the horizon

// Where the sun stands at `hour`: the fraction of its arc from east to west, and its height.
float ArcFraction(float hour) { return std::clamp((hour - kSunrise) / kDayLength, 0.0f, 1.0f); }
float SunHeightDegrees(float hour) {
  return std::max(kLowestSun, kHighestSun * std::sin(kPi * ArcFraction(hour)));
}

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

glm::vec3 SunDirection(float hour) {
  const float azimuth = kPi * ArcFraction(hour);
  const float height = glm::radians(SunHeightDegrees(hour));
  const glm::vec3 toSun(std::cos(height) * std::cos(azimuth), std::sin(height), std::cos(height) * std::sin(azimuth));
  return -glm::normalize(toSun);
}

Atmosphere AtmosphereFor(Weather weather, float hour, float fogStart, float fogEnd) {
  if (weather == Weather::Dusk) {
    weather = Weather::ClearDay;
    hour = 20.2f;
  }
  const float height = SunHeightDegrees(hour);
  // 1 when the sun is on the horizon, 0 once it is well up.
  const float low = 1.0f - Smooth(2.0f, 45.0f, height);
  const bool morning = hour < kNoon;
  Atmosphere a;
  a.light.direction = SunDirection(hour);
  fogStart = std::max(0.0f, fogStart);
  fogEnd = std::max(fogStart + 1.0f, fogEnd);

  if (weather == Weather::ClearDay) {
    // Morning light is paler and cooler than the deep orange of evening, and brings some mist.
    const glm::vec3 lowSun = morning ? glm::vec3(1.0f, 0.74f, 0.50f) : glm::vec3(1.0f, 0.56f, 0.30f);
    const glm::vec3 lowHorizon = morning ? glm::vec3(0.96f, 0.78f, 0.62f) : glm::vec3(0.98f, 0.66f, 0.42f);
    const glm::vec3 lowZenith = morning ? glm::vec3(0.34f, 0.46f, 0.70f) : glm::vec3(0.24f, 0.30f, 0.56f);
    a.light.colour = glm::mix(glm::vec3(1.05f, 0.96f, 0.82f), lowSun * 0.92f, low);
    a.light.ambient = glm::mix(glm::vec3(0.36f, 0.42f, 0.50f), morning ? glm::vec3(0.34f, 0.36f, 0.44f) : glm::vec3(0.30f, 0.28f, 0.36f), low);
    a.sky.zenith = glm::mix(glm::vec3(0.30f, 0.52f, 0.85f), lowZenith, low);
    a.sky.horizon = glm::mix(glm::vec3(0.74f, 0.85f, 0.94f), lowHorizon, low);
    a.sky.sunGlow = 1.0f + 0.3f * low;
    a.fog.colour = glm::mix(a.sky.horizon, glm::vec3(0.72f, 0.80f, 0.88f), 0.15f);
    const float mist = morning ? low : 0.0f;
    a.fog.start = fogStart * (1.0f - 0.45f * mist);
    a.fog.end = fogEnd * (1.0f - 0.3f * mist);
    return a;
  }

  // Under cloud the light is grey and comes mostly from the whole sky; it fades as the hidden
  // sun goes down, and takes on a little of its colour.
  const float daylight = 0.6f + 0.4f * (1.0f - low);
  const glm::vec3 warmth = glm::mix(glm::vec3(1.0f), morning ? glm::vec3(1.04f, 0.98f, 0.92f) : glm::vec3(1.08f, 0.94f, 0.84f), low);
  glm::vec3 sun, ambient, zenith, horizon;
  float startShare = 1.0f, endShare = 1.0f, nearestEnd = 0.0f;
  switch (weather) {
    case Weather::Overcast:
      sun = {0.42f, 0.42f, 0.43f}, ambient = {0.50f, 0.52f, 0.55f};
      zenith = {0.52f, 0.57f, 0.62f}, horizon = {0.74f, 0.76f, 0.78f};
      startShare = 0.5f, endShare = 0.6f, nearestEnd = 300.0f;
      break;
    case Weather::Snow:
      sun = {0.55f, 0.57f, 0.62f}, ambient = {0.50f, 0.53f, 0.58f};
      zenith = {0.62f, 0.67f, 0.74f}, horizon = {0.86f, 0.88f, 0.91f};
      startShare = 0.3f, endShare = 0.35f, nearestEnd = 220.0f;
      break;
    case Weather::Rain:
    default:
      sun = {0.32f, 0.33f, 0.35f}, ambient = {0.44f, 0.47f, 0.50f};
      zenith = {0.38f, 0.42f, 0.47f}, horizon = {0.60f, 0.63f, 0.66f};
      startShare = 0.3f, endShare = 0.4f, nearestEnd = 240.0f;
      break;
  }
  a.light.colour = sun * warmth * daylight;
  a.light.ambient = ambient * warmth * daylight;
  a.sky.zenith = zenith * daylight;
  a.sky.horizon = horizon * warmth * daylight;
  a.sky.sunGlow = weather == Weather::Snow ? 0.2f : 0.0f;
  a.fog.colour = a.sky.horizon * 0.98f;
  // Falling rain and snow shorten the view from the level's clear-air distances, but a level
  // whose air is already thick keeps at least the preset's reach.
  a.fog.end = std::max(fogEnd * endShare, std::min(fogEnd, nearestEnd));
  a.fog.start = std::min(fogStart * startShare, a.fog.end * 0.5f);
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
