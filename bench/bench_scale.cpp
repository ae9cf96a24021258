// How a headless frame's cost grows with the number of animals: the kit's level-sized scene (a
// 512 m terrain, 2000 trees, the walking player) with 10, 100 and 1000 animals, each with its
// AI, a kinematic body and three kinematic hit zones. The frame covers the AI, the kinematic
// colliders following their animals, the trigger step and the player. Target on this machine:
// 1000 animals under 1 ms a frame, and the cost per animal no higher at 1000 than at 10 (growth
// at most linear). The "per_animal" counter shows the growth directly.
// Depends on Google Benchmark, the engine, physics and the kit.
#include <benchmark/benchmark.h>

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
#include "support/EngineFixture.h"

namespace bw {
namespace {

constexpr int kTrees = 2000;
constexpr float kHalf = 230.0f;

struct Level {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  int animals = 0;

  template <class T, class F>
  T& Add(SceneObject& o, F&& setup) {
    return test::AddConfigured<T>(o, std::forward<F>(setup));
  }

  explicit Level(int animalCount) : animals(animalCount) {
    engine->log().SetSink([](std::string_view) {});
    InstallPhysics(*engine);
    Scene& s = engine->NewScene("Bench");
    kit::KitRandom rng(20240611);
    SceneObject& ground = s.CreateObject("Ground");
    Terrain& t = Add<Terrain>(ground, [](Terrain& t) {
      t.seed = 20240611;
      t.resolution = 257;
      t.size = 512;
      t.height = 30;
    });
    for (int i = 0; i < kTrees; ++i) {
      const float x = rng.Range(-kHalf, kHalf), z = rng.Range(-kHalf, kHalf);
      SceneObject& tree = s.CreateObject("Tree");
      tree.SetTag("Tree");
      tree.SetLocalPosition({x, t.HeightAt(x, z) + 4.0f, z});
      Add<CapsuleCollider>(tree, [&](CapsuleCollider& c) {
        c.radius = rng.Range(0.25f, 0.55f);
        c.height = 8;
      });
    }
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
      const float x = rng.Range(-kHalf, kHalf), z = rng.Range(-kHalf, kHalf);
      SceneObject& a = s.CreateObject("Animal");
      a.SetTag("Flesh");
      a.SetLocalPosition({x, t.HeightAt(x, z), z});
      a.SetActive(false);
      a.AddComponent<kit::CreatureDamage>();
      a.AddComponent<kit::AnimalAI>().seed = i + 1;
      auto& body = a.AddComponent<CapsuleCollider>();
      body.kinematic = true;
      body.radius = 0.3f;
      body.height = 1.5f;
      body.direction = 2;
      body.center = Vec3(0, 0.95f, 0);
      a.CreateChild("Model").AddComponent<Animator>().states = "Walk,Run,Idle,Idle_2,EnemyDie";
      const Vec3 zones[] = {{0, 1.45f, -0.85f}, {0, 0.85f, -0.4f}, {0, 0.38f, 0}};
      for (const Vec3& at : zones) {
        SceneObject& z = a.CreateChild("Zone");
        z.SetLocalPosition(at);
        auto& c = z.AddComponent<SphereCollider>();
        c.kinematic = true;
        c.radius = 0.16f;
        z.AddComponent<kit::HitZone>();
      }
      a.SetActive(true);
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

void BM_FrameWithAnimals(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  Level& l = LevelWith(animals);
  for (auto _ : state) l.engine->Frame(1.0 / 60.0);
  state.counters["animals"] = animals;
  // The frame time divided by the number of animals.
  state.counters["per_animal"] = benchmark::Counter(
      animals, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithAnimals)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
