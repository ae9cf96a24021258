// Screen and particle effects: weather that follows the camera deterministically, a blood burst
// that falls and ends, and a scope overlay that leaves its window clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/models/BloodSplash.h"
#include "platform/render/models/ScopeOverlay.h"
#include "platform/render/models/SkyPresets.h"
#include "platform/render/models/WeatherParticles.h"

namespace bw::render::models {
namespace {

glm::vec3 Pos(const Instance& i) { return glm::vec3(i.model[3]); }

TEST(WeatherParticlesTest, DeterministicAndAlwaysInsideTheBoxAroundTheCentre) {
  for (PrecipitationKind kind : {PrecipitationKind::Snow, PrecipitationKind::Rain}) {
    const WeatherParticles a(kind, 300, 9, 20.0f, 15.0f), b(kind, 300, 9, 20.0f, 15.0f);
    for (float t : {0.0f, 1.5f, 40.0f}) {
      for (const glm::vec3& centre : {glm::vec3(0.0f), glm::vec3(1234.5f, 50.0f, -777.0f)}) {
        const auto ia = a.InstancesAt(t, centre, {2.0f, 0.0f, 1.0f});
        const auto ib = b.InstancesAt(t, centre, {2.0f, 0.0f, 1.0f});
        ASSERT_EQ(ia.size(), 300u);
        for (std::size_t i = 0; i < ia.size(); ++i) {
          EXPECT_EQ(ia[i].model, ib[i].model);
          const glm::vec3 d = Pos(ia[i]) - centre;
          EXPECT_LE(std::fabs(d.x), 20.0f + 1e-2f);
          EXPECT_LE(std::fabs(d.z), 20.0f + 1e-2f);
          EXPECT_LE(std::fabs(d.y), 15.0f);
        }
      }
    }
  }
  EXPECT_THROW(WeatherParticles(PrecipitationKind::Snow, -1, 1), std::invalid_argument);
}

TEST(WeatherParticlesTest, ParticlesFallAndStayPutInTheWorldAsTheCameraMovesALittle) {
  const WeatherParticles rain(PrecipitationKind::Rain, 50, 4, 20.0f, 15.0f);
  const auto now = rain.InstancesAt(1.0f, glm::vec3(0.0f));
  const auto later = rain.InstancesAt(1.05f, glm::vec3(0.0f));
  int fell = 0;
  for (std::size_t i = 0; i < now.size(); ++i) fell += Pos(later[i]).y < Pos(now[i]).y ? 1 : 0;
  EXPECT_GT(fell, 40);  // a few wrap from the bottom back to the top
  // Stepping the camera half a metre moves particles in the wrap window only, not with it.
  const auto moved = rain.InstancesAt(1.0f, glm::vec3(0.5f, 0.0f, 0.0f));
  int still = 0;
  for (std::size_t i = 0; i < now.size(); ++i) still += std::fabs(Pos(moved[i]).x - Pos(now[i]).x) < 1e-3f ? 1 : 0;
  EXPECT_GT(still, 45);
}

TEST(BloodSplashTest, BurstsFallsShrinksAndEnds) {
  const glm::vec3 origin(5.0f, 1.0f, 5.0f);
  EXPECT_EQ(BloodSplashInstances(3, origin, {0, 0, -1}, 0.2f), BloodSplashInstances(3, origin, {0, 0, -1}, 0.2f));
  EXPECT_TRUE(BloodSplashInstances(3, origin, {0, 0, -1}, kBloodSplashLifetime).empty());
  EXPECT_TRUE(BloodSplashInstances(3, origin, {0, 0, -1}, -0.1f).empty());
  const auto early = BloodSplashInstances(3, origin, {0, 0, -1}, 0.05f);
  const auto late = BloodSplashInstances(3, origin, {0, 0, -1}, 0.7f);
  ASSERT_EQ(early.size(), late.size());
  float earlyY = 0, lateY = 0, earlyZ = 0, lateZ = 0;
  for (std::size_t i = 0; i < early.size(); ++i) {
    earlyY += Pos(early[i]).y;
    lateY += Pos(late[i]).y;
    earlyZ += Pos(early[i]).z;
    lateZ += Pos(late[i]).z;
    EXPECT_LT(glm::length(glm::vec3(late[i].model[0])), glm::length(glm::vec3(early[i].model[0])));
  }
  EXPECT_LT(lateY, earlyY);  // gravity wins
  EXPECT_LT(lateZ, earlyZ);  // sprayed along the shot
}

TEST(ScopeOverlayTest, BlacksOutAroundAClearWindow) {
  UiDrawList list;
  const float w = 1280, h = 720;
  AppendScopeOverlay(list, w, h);
  ASSERT_EQ(list.triangles.size(), 1u);
  const auto& v = list.triangles[0].vertices;
  ASSERT_EQ(v.size() % 3, 0u);
  const glm::vec2 c(w / 2, h / 2);
  const float r = std::min(w, h) * ScopeStyle{}.windowFraction;
  float far = 0.0f;
  for (const UiVertex& p : v) {
    const float d = glm::distance(p.position, c);
    EXPECT_GE(d, r * 0.9f);  // nothing drawn over the middle of the window
    if (d < r * 0.95f) {
      EXPECT_EQ(p.colour.a, 0.0f);
    }
    far = std::max(far, d);
  }
  EXPECT_GE(far, glm::length(c));  // the black reaches past the corners
  EXPECT_GE(list.quads.size(), 6u);  // hairlines, posts and the dot
  for (const UiQuad& q : list.quads) {
    EXPECT_GT(q.layer, list.triangles[0].layer);
  }
  // The world clip square holds the whole window and every transparent ring vertex.
  const UiRect clip = ScopeWindowRect(w, h);
  EXPECT_NEAR(clip.w, 2.0f * r, 1e-3f);
  for (const UiVertex& p : v) {
    if (p.colour.a < 1.0f) {
      EXPECT_GE(p.position.x, clip.x - 1e-3f);
      EXPECT_LE(p.position.y, clip.y + clip.h + 1e-3f);
    }
  }
}

TEST(ScopeOverlayTest, ClippedWorldOnlyNeedsTheSquaresCorners) {
  UiDrawList list;
  ScopeStyle style;
  style.worldClipped = true;
  AppendScopeOverlay(list, 1280, 720, style);
  const UiRect clip = ScopeWindowRect(1280, 720, style);
  for (const UiVertex& p : list.triangles.at(0).vertices) {
    EXPECT_GE(p.position.x, clip.x - 1.5f);
    EXPECT_LE(p.position.x, clip.x + clip.w + 1.5f);
    EXPECT_GE(p.position.y, clip.y - 1.5f);
    EXPECT_LE(p.position.y, clip.y + clip.h + 1.5f);
  }
}

TEST(SkyPresetsTest, EveryWeatherAndHourHasMatchingFogAndASunAboveTheHorizon) {
  for (const char* name : {"clear", "overcast", "dusk", "snow", "rain"}) {
    for (float hour : {0.0f, 5.0f, 6.5f, 13.0f, 19.5f, 24.0f}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(hour));
      const Atmosphere a = AtmosphereFor(ParseWeather(name), hour, 150.0f, 700.0f);
      EXPECT_LT(a.light.direction.y, -0.04f);  // never below the horizon: a hunt never goes dark
      EXPECT_NEAR(glm::length(a.light.direction), 1.0f, 1e-4f);
      EXPECT_LT(glm::distance(a.fog.colour, a.sky.horizon), 0.25f);
      EXPECT_GT(a.fog.start, 0.0f);
      EXPECT_LT(a.fog.start, a.fog.end);
      EXPECT_LE(a.fog.end, 700.0f);
    }
  }
  EXPECT_THROW(ParseWeather("hail"), std::invalid_argument);
}

// How warm a light is: red against blue.
float Warmth(const glm::vec3& c) { return c.r / c.b; }

TEST(SkyPresetsTest, TheTimeOfDayShowsInTheSunAndSky) {
  const Atmosphere morning = AtmosphereFor(Weather::ClearDay, 6.5f, 150.0f, 700.0f);
  const Atmosphere noon = AtmosphereFor(Weather::ClearDay, kNoon, 150.0f, 700.0f);
  const Atmosphere evening = AtmosphereFor(Weather::ClearDay, 19.5f, 150.0f, 700.0f);
  // The sun rises in the east (+X), is highest at noon and sets in the west.
  EXPECT_GT(-morning.light.direction.x, 0.5f);
  EXPECT_LT(-evening.light.direction.x, -0.5f);
  EXPECT_GT(-noon.light.direction.y, 0.75f);
  EXPECT_LT(-morning.light.direction.y, 0.35f);
  // A low sun is warmer and weaker, and turns the horizon golden; evening more than morning.
  EXPECT_GT(Warmth(morning.light.colour), Warmth(noon.light.colour) * 1.3f);
  EXPECT_GT(Warmth(evening.light.colour), Warmth(morning.light.colour));
  EXPECT_LT(glm::length(evening.light.colour), glm::length(noon.light.colour));
  EXPECT_GT(Warmth(evening.sky.horizon), 1.5f);
  EXPECT_LT(Warmth(noon.sky.horizon), 1.0f);
  // Morning mist: the fog starts nearer than at noon.
  EXPECT_LT(morning.fog.start, noon.fog.start * 0.8f);
  EXPECT_EQ(noon.fog.start, 150.0f);
  EXPECT_EQ(noon.fog.end, 700.0f);
  // "dusk" is a clear evening whatever the hour.
  const Atmosphere dusk = AtmosphereFor(Weather::Dusk, kNoon, 150.0f, 700.0f);
  EXPECT_LT(-dusk.light.direction.y, 0.2f);
  EXPECT_GT(Warmth(dusk.light.colour), Warmth(noon.light.colour) * 1.3f);
}

TEST(SkyPresetsTest, CloudHidesTheSunFlattensTheLightAndThickensTheFog) {
  const Atmosphere clear = AtmosphereFor(Weather::ClearDay, kNoon, 150.0f, 700.0f);
  const float clearShare = glm::length(clear.light.colour) / glm::length(clear.light.ambient);
  for (Weather w : {Weather::Overcast, Weather::Rain, Weather::Snow}) {
    SCOPED_TRACE(static_cast<int>(w));
    const Atmosphere a = AtmosphereFor(w, kNoon, 150.0f, 700.0f);
    EXPECT_LT(a.sky.sunGlow, 0.5f);
    EXPECT_LT(glm::length(a.light.colour) / glm::length(a.light.ambient), clearShare * 0.6f);
    EXPECT_LT(a.fog.end, 700.0f * 0.65f);
    EXPECT_LT(a.fog.start, 150.0f * 0.55f);
    // Grey: no channel far from the others.
    EXPECT_LT(std::fabs(Warmth(a.sky.horizon) - 1.0f), 0.15f);
    // Air that is already thick stays at least at the weather's own reach, never beyond the level's.
    const Atmosphere thick = AtmosphereFor(w, kNoon, 20.0f, 150.0f);
    EXPECT_EQ(thick.fog.end, 150.0f);
  }
  // Rain and snow close in more than plain cloud; rain is the darkest.
  const Atmosphere overcast = AtmosphereFor(Weather::Overcast, kNoon, 150.0f, 700.0f);
  const Atmosphere rain = AtmosphereFor(Weather::Rain, kNoon, 150.0f, 700.0f);
  const Atmosphere snow = AtmosphereFor(Weather::Snow, kNoon, 150.0f, 700.0f);
  EXPECT_LT(rain.fog.end, overcast.fog.end);
  EXPECT_LT(snow.fog.end, overcast.fog.end);
  EXPECT_LT(glm::length(rain.light.colour + rain.light.ambient), glm::length(overcast.light.colour + overcast.light.ambient));
  // The hidden sun's going down still dims the day.
  const Atmosphere lateRain = AtmosphereFor(Weather::Rain, 20.0f, 150.0f, 700.0f);
  EXPECT_LT(glm::length(lateRain.light.ambient), glm::length(rain.light.ambient) * 0.8f);
}

}  // namespace
}  // namespace bw::render::models
