// Benchmarks for the physics layer in a level-sized scene: a 512 m terrain, 2000 trees and
// rocks, and 40 animals that each carry a body and a hearing trigger. Measures shot and ground
// ray casts, the per-frame trigger update with every animal moving, and the player's capsule
// push-out. Targets (per call, on a developer desktop): shot ray under 20 us, ground ray under
// 10 us, trigger update under 250 us, capsule resolve under 20 us.
// Depends on Google Benchmark and the physics module.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/physics/Heightfield.h"
#include "platform/physics/PhysicsWorld.h"

namespace bw::physics {
namespace {

constexpr uint32_t kSeed = 20240611;
constexpr int kTrees = 1400;
constexpr int kRocks = 600;
constexpr int kAnimals = 40;
constexpr float kPlayableHalf = 240.0f;

struct Animal {
  ColliderId body;
  ColliderId hearing;
  glm::vec3 home;
  float phase;
};

// The scene is built once and shared: construction is not what these benchmarks measure.
struct Scene {
  Heightfield field{HeightfieldDef{kSeed, 257, 512.0f, 30.0f, 0.5f}};
  PhysicsWorld world;
  std::vector<Animal> animals;
  std::mt19937 rng{kSeed};

  glm::vec3 Ground(float x, float z) const { return {x, field.HeightAt(x, z), z}; }

  glm::vec3 RandomGround() {
    std::uniform_real_distribution<float> along(-kPlayableHalf, kPlayableHalf);
    const float x = along(rng);
    const float z = along(rng);
    return Ground(x, z);
  }

  Scene() {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    world.AddCollider(ColliderDef{.shape = HeightfieldShape{&field}, .tag = "Terrain"});
    for (int t = 0; t < kTrees; ++t) {
      const float radius = 0.25f + 0.3f * unit(rng);
      const float height = 8.0f + 6.0f * unit(rng);
      const glm::vec3 foot = RandomGround();
      world.AddCollider(ColliderDef{.shape = CapsuleShape{radius, height},
                                    .position = foot + glm::vec3(0, 0.5f * height - 0.5f, 0),
                                    .tag = "Tree",
                                    .user_id = static_cast<uint64_t>(t)});
    }
    for (int r = 0; r < kRocks; ++r) {
      const glm::vec3 half(0.4f + 1.6f * unit(rng), 0.3f + unit(rng), 0.4f + 1.6f * unit(rng));
      const float yaw = glm::two_pi<float>() * unit(rng);
      world.AddCollider(ColliderDef{
          .shape = BoxShape{half},
          .position = RandomGround() + glm::vec3(0, 0.5f * half.y, 0),
          .rotation = glm::angleAxis(yaw, glm::vec3(0, 1, 0)),
          .tag = "Rock",
          .user_id = static_cast<uint64_t>(kTrees + r)});
    }
    for (int a = 0; a < kAnimals; ++a) {
      const glm::vec3 home = RandomGround();
      Animal animal{};
      animal.home = home;
      animal.phase = glm::two_pi<float>() * unit(rng);
      animal.body = world.AddCollider(ColliderDef{.shape = CapsuleShape{0.45f, 1.6f},
                                                  .position = home + glm::vec3(0, 0.8f, 0),
                                                  .kinematic = true,
                                                  .tag = "Flesh",
                                                  .user_id = static_cast<uint64_t>(10000 + a)});
      animal.hearing = world.AddCollider(ColliderDef{.shape = SphereShape{12.0f},
                                                     .position = home,
                                                     .is_trigger = true,
                                                     .kinematic = true,
                                                     .tag = "Hearing",
                                                     .user_id = static_cast<uint64_t>(10000 + a)});
      animals.push_back(animal);
    }
    world.UpdateContacts();
  }

  // Walks every animal a little way round its home, as a frame of the hunt would.
  void StepAnimals(float t) {
    for (const Animal& a : animals) {
      const float angle = a.phase + 0.05f * t;
      const float x = a.home.x + 20.0f * std::cos(angle);
      const float z = a.home.z + 20.0f * std::sin(angle);
      const glm::vec3 feet = Ground(x, z);
      const glm::quat facing = glm::angleAxis(-angle, glm::vec3(0, 1, 0));
      world.SetTransform(a.body, feet + glm::vec3(0, 0.8f, 0), facing);
      world.SetTransform(a.hearing, feet, facing);
    }
  }
};

Scene& SharedScene() {
  static Scene scene;
  return scene;
}

struct Ray {
  glm::vec3 from;
  glm::vec3 dir;
};

void BM_RayCastShot(benchmark::State& state) {
  Scene& s = SharedScene();
  std::mt19937 rng(kSeed + 1);
  std::uniform_real_distribution<float> angle(0.0f, glm::two_pi<float>());
  std::uniform_real_distribution<float> pitch(-0.08f, 0.04f);
  std::vector<Ray> rays;
  for (int k = 0; k < 1024; ++k) {
    const float a = angle(rng);
    rays.push_back({s.RandomGround() + glm::vec3(0, 1.7f, 0),
                    glm::normalize(glm::vec3(std::cos(a), pitch(rng), std::sin(a)))});
  }
  size_t k = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[k++ & 1023];
    auto hit = s.world.RayCast(r.from, r.dir, 300.0f);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RayCastShot);

void BM_RayCastGround(benchmark::State& state) {
  Scene& s = SharedScene();
  std::vector<glm::vec3> probes;
  for (int k = 0; k < 1024; ++k) probes.push_back(s.RandomGround() + glm::vec3(0, 1.0f, 0));
  size_t k = 0;
  for (auto _ : state) {
    auto hit = s.world.RayCast(probes[k++ & 1023], {0, -1, 0}, 3.0f);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_RayCastGround);

void BM_UpdateContactsAllAnimalsMoving(benchmark::State& state) {
  Scene& s = SharedScene();
  float t = 0.0f;
  int64_t begun = 0;
  for (auto _ : state) {
    s.StepAnimals(t);
    t += 1.0f;
    begun += static_cast<int64_t>(s.world.UpdateContacts().size());
  }
  state.counters["begun_per_frame"] =
      benchmark::Counter(static_cast<double>(begun) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UpdateContactsAllAnimalsMoving);

void BM_UpdateContactsNothingMoving(benchmark::State& state) {
  Scene& s = SharedScene();
  for (auto _ : state) benchmark::DoNotOptimize(s.world.UpdateContacts());
}
BENCHMARK(BM_UpdateContactsNothingMoving);

void BM_ResolveCapsule(benchmark::State& state) {
  Scene& s = SharedScene();
  // Half the probes stand half a metre into the ground so there is something to push out of.
  std::vector<glm::vec3> spots;
  for (int k = 0; k < 1024; ++k) {
    const float sink = (k & 1) ? 0.5f : 0.0f;
    spots.push_back(s.RandomGround() + glm::vec3(0, 0.9f - sink, 0));
  }
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.world.ResolveCapsule(spots[k++ & 1023], 0.4f, 1.8f));
  }
}
BENCHMARK(BM_ResolveCapsule);

// What a new world costs before its first collider: paid at every start, before the first frame.
void BM_CreateWorld(benchmark::State& state) {
  for (auto _ : state) {
    PhysicsWorld world;
    benchmark::DoNotOptimize(&world);
  }
}
BENCHMARK(BM_CreateWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw::physics

BENCHMARK_MAIN();
