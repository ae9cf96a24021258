// Benchmarks of the hunt in its busiest level (level 20: ten animals, the largest forest): one
// headless frame with every animal's AI, the kinematic bodies following them and the trigger
// step, and one shot ray cast from the start point into the level. Targets on this machine: a
// frame under 1 ms; a ray cast well under 20 us.
// Depends on Google Benchmark, the engine, physics, the kit's shot and the hunt's types.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Registration.h"
#include "hunt/Animals.h"
#include "hunt/GameManager.h"
#include "hunt/timecontrol.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/kit/Shot.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "progress/ProgressKeys.h"
#include "support/EngineFixture.h"

namespace bw {
namespace {

constexpr int kBusiestLevel = 20;

// The GamePlay scene of the busiest level with the hunt started, built once.
struct Hunt {
  std::unique_ptr<Engine> engine;
  Hunt() {
    RegisterAllTypes();
    EngineConfig cfg;
    cfg.assetsDir = test::AssetsDir();
    engine = std::make_unique<Engine>(std::move(cfg));
    InstallPhysics(*engine);
    engine->store().SetInt(progress::kLevelNumber, kBusiestLevel);
    engine->store().SetInt(progress::kCurrentPlayer, 0);
    engine->LoadSceneNow("GamePlay");
    engine->Frame(1.0 / 60.0);
    GameManager::instance->StartHunt();
    for (int i = 0; i < 60; ++i) engine->Frame(1.0 / 60.0);
    // Hours of benchmark frames would run the level's clock out; the hunt must stay on.
    timecontrol::StopLevelTime = 0;
    eye = kit::RifleWeapon::Current()->ShotCamera()->gameObject().position();
    SceneObject& far = Animals::instance->TotalAnimals[3];
    toFar = glm::normalize(far.GetComponent<Collider>()->ShapePosition() - eye);
  }
  Vec3 eye{0.0f};
  Vec3 toFar{0.0f, 0.0f, -1.0f};
};

Hunt& TheHunt() {
  static Hunt hunt;
  return hunt;
}

void BM_HuntFrameBusiestLevel(benchmark::State& state) {
  Hunt& h = TheHunt();
  for (auto _ : state) h.engine->Frame(1.0 / 60.0);
  state.counters["animals"] = static_cast<double>(Animals::instance->TotalAnimals.size());
}
BENCHMARK(BM_HuntFrameBusiestLevel)->Unit(benchmark::kMicrosecond);

void BM_ShotRayCastBusiestLevel(benchmark::State& state) {
  Hunt& h = TheHunt();
  for (auto _ : state) benchmark::DoNotOptimize(kit::CastShot(h.eye, h.toFar, 480.0f));
}
BENCHMARK(BM_ShotRayCastBusiestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
