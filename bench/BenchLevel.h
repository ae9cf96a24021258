// BenchLevel: the level-sized scene the kit benchmarks share: a 512 m terrain, a forest of tree
// colliders and animals with their AI, a kinematic body and three kinematic hit zones. Random
// positions come from the caller's generator, so the same seed gives the same level.
// Depends on: the engine, physics, the kit and the test fixture's AddConfigured.
#pragma once

#include "support/EngineFixture.h"
#include "platform/engine/Animator.h"
#include "platform/kit/AnimalAI.h"
#include "platform/kit/CreatureDamage.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/KitRandom.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/physics/Terrain.h"

namespace bw::bench {

constexpr float kLevelHalf = 230.0f;

// The ground and `trees` tree trunks scattered over it.
inline Terrain& AddForestLevel(Scene& s, kit::KitRandom& rng, int trees) {
  SceneObject& ground = s.CreateObject("Ground");
  Terrain& t = test::AddConfigured<Terrain>(ground, [](Terrain& t) {
    t.seed = 20240611;
    t.resolution = 257;
    t.size = 512;
    t.height = 30;
  });
  for (int i = 0; i < trees; ++i) {
    const float x = rng.Range(-kLevelHalf, kLevelHalf), z = rng.Range(-kLevelHalf, kLevelHalf);
    SceneObject& tree = s.CreateObject("Tree");
    tree.SetTag("Tree");
    tree.SetLocalPosition({x, t.HeightAt(x, z) + 4.0f, z});
    test::AddConfigured<CapsuleCollider>(tree, [&](CapsuleCollider& c) {
      c.radius = rng.Range(0.25f, 0.55f);
      c.height = 8;
    });
  }
  return t;
}

// One animal at a random place on the ground; `seed` drives its AI.
inline SceneObject& AddAnimal(Scene& s, const Terrain& t, kit::KitRandom& rng, int seed) {
  const float x = rng.Range(-kLevelHalf, kLevelHalf), z = rng.Range(-kLevelHalf, kLevelHalf);
  SceneObject& a = s.CreateObject("Animal");
  a.SetTag("Flesh");
  a.SetLocalPosition({x, t.HeightAt(x, z), z});
  a.SetActive(false);
  a.AddComponent<kit::CreatureDamage>();
  a.AddComponent<kit::AnimalAI>().seed = seed;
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
  return a;
}

}  // namespace bw::bench
