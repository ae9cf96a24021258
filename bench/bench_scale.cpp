// How a headless frame's cost grows with the number of animals: the kit's level-sized scene (a
// 512 m terrain, 2000 trees, the walking player) with 10, 100 and 1000 animals, each with its
// AI, a kinematic body and three kinematic hit zones. The frame covers the AI, the kinematic
// colliders following their animals, the trigger step and the player. Target on this machine:
// 1000 animals under 1 ms a frame, and the cost per animal no higher at 1000 than at 10 (growth
// at most linear). The "per_animal" counter shows the growth directly.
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
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/physics/Terrain.h"

namespace bw {
namespace {

constexpr int kTrees = 2000;

struct Level {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  int animals = 0;

  explicit Level(int animalCount) : animals(animalCount) {
    engine->log().SetSink([](std::string_view) {});
    InstallPhysics(*engine);
    Scene& s = engine->NewScene("Bench");
    kit::KitRandom rng(20240611);
    const Terrain& t = bench::AddForestLevel(s, rng, kTrees);
    // The player stands in the middle; the animals fill the level around it, so most of them
    // graze and wander out of its sight as in a real hunt.
    SceneObject& player = s.CreateObject("Player");
    player.SetLocalPosition({0, t.HeightAt(0, 0), 0});
    player.AddComponent<kit::FirstPersonController>();
    SceneObject& camera = player.CreateChild("Camera");
    camera.SetLocalPosition({0, 1.6f, 0});
    camera.AddComponent<Camera>();
    camera.CreateChild("Rifle").AddComponent<kit::RifleWeapon>();
    for (int i = 0; i < animalCount; ++i) {
      bench::AddAnimal(s, t, rng, i + 1);
    }
    for (int i = 0; i < 10; ++i) engine->Frame(1.0 / 60.0);
  }
};

// One level at a time (only one engine may run), rebuilt when the animal count changes.
Level& LevelWith(int animals) {
  static std::unique_ptr<Level> level;
  if (!level || level->animals != animals) {
    level.reset();
    level = std::make_unique<Level>(animals);
  }
  return *level;
}

// One timed frame. Kept out of line so a profiler can tell the timed frames from the warm-up
// frames of the level (valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
[[gnu::noinline]] void TimedFrame(Level& l) { l.engine->Frame(1.0 / 60.0); }

void BM_FrameWithAnimals(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  Level& l = LevelWith(animals);
  for (auto _ : state) TimedFrame(l);
  state.counters["animals"] = animals;
  // The frame time divided by the number of animals.
  state.counters["per_animal"] = benchmark::Counter(
      animals, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithAnimals)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
