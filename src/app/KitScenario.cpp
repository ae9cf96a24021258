// Scenario commands that hunt as a player would: aim the first-person camera at a creature or
// one of its hit zones and fire, keep firing until it dies, deal damage from outside, press the
// zoom control. Faults of the damage routine are caught and logged as the engine does for a
// frame callback, so a scenario can look for them with `expect log`.
// Depends on: ScenarioRunner, the kit's weapon, controller and damage model, physics colliders.
#include "app/KitScenario.h"

#include <string>
#include <vector>

#include "platform/kit/CreatureDamage.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/PlayerInput.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/physics/Collider.h"
#include "platform/engine/Rendering.h"
#include "platform/script/ScenarioRunner.h"

namespace bw {

namespace {

using kit::CreatureDamage;
using kit::RifleWeapon;

// How long shoot waits for the rifle to come ready (longer than any reload plus interval).
constexpr double kReadyWait = 10.0;
constexpr double kKillTimeout = 30.0;

// The creature on the object, on one of its parents, or below it.
CreatureDamage& CreatureAt(SceneObject& o) {
  for (SceneObject* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<CreatureDamage>()) return *c;
  auto below = o.GetComponentsInChildren<CreatureDamage>();
  if (below.empty()) throw ExpectationFailed("no CreatureDamage on '" + o.path() + "'");
  return *below.front();
}

// Where to aim: the named zone's collider, else the creature's own solid collider, else its
// object raised a little off the ground.
Vec3 AimPoint(CreatureDamage& c, const std::string& zone) {
  SceneObject& root = c.gameObject();
  if (!zone.empty()) {
    for (kit::HitZone* z : root.GetComponentsInChildren<kit::HitZone>())
      if (z->zone == zone && z->creature() == &c) {
        if (auto* col = z->gameObject().GetComponent<Collider>()) return col->ShapePosition();
        return z->gameObject().position();
      }
    if (zone != "body") throw ExpectationFailed("no hit zone '" + zone + "' on '" + root.path() + "'");
  }
  for (Collider* col : root.GetComponents<Collider>())
    if (!col->isTrigger) return col->ShapePosition();
  return root.position() + Vec3(0, 1, 0);
}

RifleWeapon& CurrentRifle() {
  RifleWeapon* w = RifleWeapon::Current();
  if (!w) throw ExpectationFailed("no enabled rifle on an active object");
  return *w;
}

void Aim(RifleWeapon& w, const Vec3& target) {
  Camera* cam = w.ShotCamera();
  if (!cam) throw ExpectationFailed("no active camera to aim");
  for (SceneObject* o = &cam->gameObject(); o; o = o->parent())
    if (auto* fpc = o->GetComponent<kit::FirstPersonController>(); fpc && fpc->isActiveAndEnabled()) {
      fpc->LookAt(target);
      return;
    }
  cam->gameObject().LookAt(target);
}

// Waits for the rifle, aims and fires once. Returns false when the rifle never came ready.
bool ShootOnce(ScenarioRunner& r, const ObjectRef& target, const std::string& zone) {
  if (!r.AdvanceUntil([] { return RifleWeapon::Current() && RifleWeapon::Current()->ready(); }, kReadyWait)) return false;
  if (!target.alive()) throw ExpectationFailed("the target is gone");
  RifleWeapon& w = CurrentRifle();
  CreatureDamage& c = CreatureAt(*target);
  Aim(w, AimPoint(c, zone));
  r.engine().CallSafely(w, "Fire", [&] { w.Fire(); });
  return true;
}

std::string ZoneArg(const std::vector<Token>& a, size_t i) {
  if (a.size() <= i) return "";
  const std::string& z = a[i].text;
  if (z != "head" && z != "heart" && z != "body" && z != "legs") throw ScenarioError("zone must be head, heart, body or legs, not '" + z + "'");
  return z;
}

}  // namespace

void AddKitScenarioCommands(ScenarioRunner& runner) {
  runner.AddCommand("shoot", [](ScenarioRunner& r, const std::vector<Token>& a) {
    if (a.empty() || a.size() > 2) throw ScenarioError("usage: shoot TYPE.FIELD[I] [head|heart|body|legs]");
    const std::string zone = ZoneArg(a, 1);
    ObjectRef target = &r.ObjectIn(a[0].text);
    CreatureAt(*target);
    if (!ShootOnce(r, target, zone)) throw ExpectationFailed("the rifle did not come ready");
  });
  runner.AddCommand("kill", [](ScenarioRunner& r, const std::vector<Token>& a) {
    if (a.empty() || a.size() > 2) throw ScenarioError("usage: kill TYPE.FIELD[I] [head|heart|body|legs]");
    const std::string zone = ZoneArg(a, 1);
    ObjectRef target = &r.ObjectIn(a[0].text);
    Ref<CreatureDamage> creature = &CreatureAt(*target);
    const double start = r.engine().time().unscaledTime();
    while (creature.alive() && creature->alive()) {
      const double left = kKillTimeout - (r.engine().time().unscaledTime() - start);
      if (left <= 0 || !ShootOnce(r, target, zone)) break;
    }
    if (creature.alive() && creature->alive())
      throw ExpectationFailed("still alive after " + std::to_string(static_cast<int>(kKillTimeout)) + " s with " +
                              std::to_string(creature->hitPoints) + " hit points");
  });
  runner.AddCommand("damage", [](ScenarioRunner& r, const std::vector<Token>& a) {
    if (a.size() != 2) throw ScenarioError("usage: damage TYPE.FIELD[I] AMOUNT");
    const float amount = static_cast<float>(ScenarioRunner::ParseNumber(a[1]));
    CreatureDamage& c = CreatureAt(r.ObjectIn(a[0].text));
    r.engine().CallSafely(c, "ApplyDamage", [&] { c.ApplyDamage(amount); });
  });
  runner.AddCommand("zoom", [](ScenarioRunner& r, const std::vector<Token>& a) {
    if (!a.empty()) throw ScenarioError("usage: zoom");
    CurrentRifle();
    kit::PlayerInput::Current().zoomPressed = true;
    r.RunFrames(1);
  });
}

}  // namespace bw
