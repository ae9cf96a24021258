// A small hunting ground built in code for the kit's tests: a walking player with its camera
// and rifle, deer-like creatures with a body collider and hit zones, trees.
// Depends on: the engine fixture, physics and kit components.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Rendering.h"
#include "platform/kit/AnimalAI.h"
#include "platform/kit/CreatureDamage.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/PlayerInput.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/physics/Terrain.h"
#include "support/EngineFixture.h"

namespace bw::test {

class KitSceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    InstallPhysics(*engine_);
    engine_->NewScene("Kit");
    kit::PlayerInput::Current().Reset();
  }
  void TearDown() override {
    kit::PlayerInput::Current().Reset();
    EngineFixture::TearDown();
  }

  SceneObject& Object(const std::string& name, Vec3 pos, SceneObject* parent = nullptr) {
    SceneObject& o = parent ? parent->CreateChild(name) : engine_->currentScene().CreateObject(name);
    o.SetLocalPosition(pos);
    return o;
  }

  // Adds a component with its fields set before it is created, as a scene file would.
  template <class T, class F>
  T& Add(SceneObject& o, F&& setup) {
    return test::AddConfigured<T>(o, std::forward<F>(setup));
  }
  template <class T>
  T& Add(SceneObject& o) {
    return Add<T>(o, [](T&) {});
  }

  // The player: root with the controller, camera child 1.6 m up, rifle under the camera.
  template <class Rifle = kit::RifleWeapon>
  Rifle& Player(Vec3 pos, int rifleIndex = 0) {
    SceneObject& root = Object("Player", pos);
    root.SetActive(false);
    controller = &root.AddComponent<kit::FirstPersonController>();
    SceneObject& cam = Object("Camera", {0, 1.6f, 0}, &root);
    camera = &cam.AddComponent<Camera>();
    SceneObject& gun = Object("Rifle", {0.2f, -0.2f, -0.4f}, &cam);
    Rifle& w = gun.AddComponent<Rifle>();
    w.rifleIndex = rifleIndex;
    marker = &Object("ShotMarker", {0, 0, 0});
    w.shotMarker = marker;
    root.SetActive(true);
    return w;
  }

  // A deer-sized creature facing -Z: body capsule on the root (tagged "Flesh"), the model with
  // its animator as the first child, then head, heart and legs zones.
  kit::CreatureDamage& Deer(const std::string& name, Vec3 pos, float hp = 100, bool withAi = false, int seed = 1) {
    SceneObject& root = Object(name, pos);
    root.SetTag("Flesh");
    root.SetActive(false);
    auto& c = root.AddComponent<kit::CreatureDamage>();
    c.hitPoints = hp;
    auto& body = root.AddComponent<CapsuleCollider>();
    body.kinematic = true;
    body.radius = 0.3f;
    body.height = 1.5f;
    body.direction = 2;
    body.center = Vec3(0, 0.95f, 0);
    if (withAi) root.AddComponent<kit::AnimalAI>().seed = seed;
    SceneObject& model = Object("Model", {0, 0, 0}, &root);
    model.AddComponent<Animator>().states = "Idle,Walk,Run,Idle_2,EnemyDie";
    Zone(root, "Head", "head", 4.0f, {0, 1.45f, -0.85f}, 0.15f);
    Zone(root, "Heart", "heart", 3.0f, {0, 0.85f, -0.4f}, 0.16f);
    Zone(root, "Legs", "legs", 0.5f, {0, 0.35f, -0.45f}, 0.2f);
    root.SetActive(true);
    return c;
  }

  void Zone(SceneObject& root, const std::string& name, const std::string& zone, float mult, Vec3 at, float r) {
    SceneObject& z = Object(name, at, &root);
    z.SetTag("Animal");
    auto& s = z.AddComponent<SphereCollider>();
    s.kinematic = true;
    s.radius = r;
    auto& h = z.AddComponent<kit::HitZone>();
    h.zone = zone;
    h.multiplier = mult;
  }

  CapsuleCollider& Tree(Vec3 foot, float radius = 0.3f) {
    SceneObject& t = Object("Tree", foot + Vec3(0, 4, 0));
    t.SetTag("Tree");
    return Add<CapsuleCollider>(t, [&](CapsuleCollider& c) {
      c.radius = radius;
      c.height = 8;
    });
  }

  SceneObject& ZoneObject(kit::CreatureDamage& c, const std::string& name) { return *c.gameObject().Find(name); }

  kit::FirstPersonController* controller = nullptr;
  Camera* camera = nullptr;
  SceneObject* marker = nullptr;
};

}  // namespace bw::test
