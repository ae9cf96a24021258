// Kill tracking inside the kit's damage routine. Depends on: Animator, Engine (settings, delayed
// calls), Guard, TypeRegistry, progress keys, Animals, GameManager.
#include "hunt/AnimalDamage.h"

#include "hunt/Animals.h"
#include "hunt/GameManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "progress/ProgressKeys.h"

namespace bw {

namespace {
constexpr double kRemoveDelay = 2.0;
// From this level on each animal's model parent carries an animator that stops at its death.
constexpr int32_t kLastLevelWithoutParentAnimator = 12;
}  // namespace

void AnimalDamage::Register(TypeRegistry& r) {
  if (!r.Find("CreatureDamage")) kit::CreatureDamage::Register(r);
  r.Add<AnimalDamage>("AnimalDamage").Field("Enemy", &AnimalDamage::Enemy).Op("DestryANimal", &AnimalDamage::DestryANimal);
  r.SetBase("AnimalDamage", "CreatureDamage");
}

void AnimalDamage::OnKilled() {
  Animals::AnimalsCount = Animals::AnimalsCount - 1;
  if (Animals::AnimalsCount >= 1) {
    Enemy->RequireComponent<Animator>().Play("EnemyDie");
    Invoke("DestryANimal", kRemoveDelay);
  } else if (Animals::AnimalsCount == 0) {
    // The last animal stays standing until the final bullet reaches it.
    Enemy->RequireComponent<Animator>().Play("Idle_2");
    GameManager::instance->FinalShot();
  }
  if (Settings().GetInt(progress::kLevelNumber) > kLastLevelWithoutParentAnimator) {
    SceneObject* parent = Enemy->parent();
    if (!parent) throw MissingError("the model of '" + gameObject().path() + "' has no parent");
    parent->RequireComponent<Animator>().SetEnabled(false);
  }
}

void AnimalDamage::DestryANimal() {
  Guard("AnimalDamage.DestryANimal", [&] {
    Destroy(*Enemy);
    // What is left of a removed animal must not stop later bullets, nor the final bullet's
    // camera, as an invisible body.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) c->SetEnabled(false);
  });
}

}  // namespace bw
