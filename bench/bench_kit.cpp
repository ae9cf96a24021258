// Benchmarks for the kit in a level-sized scene: a 512 m terrain, 2000 trees, 40 animals with
// AI, body colliders and hit zones, and the walking player. Measures one whole headless frame
// (AI, kinematic collider sync, trigger step, player) and one shot's ray cast across the level.
// Targets (on a developer desktop): frame under 1 ms; shot ray under 60 us (a shot that enters a
// body casts twice, to find the zone inside it).
// Depends on Google Benchmark, the engine, physics and the kit.
#include <benchmark/benchmark.h>

#include "BenchLevel.h"

#include <memory>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/kit/AnimalAI.h"
#include "platform/kit/CreatureDamage.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/KitRandom.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/kit/Shot.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/physics/Terrain.h"

namespace bw {
namespace {

constexpr int kTrees = 2000;
constexpr int kAnimals = 40;

struct Level {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  SceneObject* player = nullptr;
  SceneObject* camera = nullptr;
  SceneObject* firstAnimal = nullptr;

  Level() {
    engine->log().SetSink([](std::string_view) {});
    InstallPhysics(*engine);
    Scene& s = engine->NewScene("Bench");
    kit::KitRandom rng(20240611);
    const Terrain& t = bench::AddForestLevel(s, rng, kTrees);
    for (int i = 0; i < kAnimals; ++i) {
      SceneObject& a = bench::AddAnimal(s, t, rng, i + 1);
      if (!firstAnimal) firstAnimal = &a;
    }
    player = &s.CreateObject("Player");
    player->AddComponent<kit::FirstPersonController>();
    camera = &player->CreateChild("Camera");
    camera->SetLocalPosition({0, 1.6f, 0});
    camera->AddComponent<Camera>();
    camera->CreateChild("Rifle").AddComponent<kit::RifleWeapon>();
    for (int i = 0; i < 10; ++i) engine->Frame(1.0 / 60.0);
  }
};

Level& Shared() {
  static Level level;
  return level;
}

void BM_KitFrame(benchmark::State& state) {
  Level& l = Shared();
  for (auto _ : state) l.engine->Frame(1.0 / 60.0);
}
BENCHMARK(BM_KitFrame)->Unit(benchmark::kMicrosecond);

void BM_ShotRay(benchmark::State& state) {
  Level& l = Shared();
  const Vec3 from = l.camera->position();
  const Vec3 dir = l.firstAnimal->position() + Vec3(0, 0.95f, 0) - from;
  for (auto _ : state) benchmark::DoNotOptimize(kit::CastShot(from, dir, 480.0f));
}
BENCHMARK(BM_ShotRay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
