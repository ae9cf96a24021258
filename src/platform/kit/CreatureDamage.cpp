// The kit's damage routine. Depends on: Animator, AnimalAI, TypeRegistry.
#include "platform/kit/CreatureDamage.h"

#include <cmath>

#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/AnimalAI.h"

namespace bw::kit {

void CreatureDamage::Register(TypeRegistry& r) {
  r.Add<CreatureDamage>("CreatureDamage")
      .Field("hitPoints", &CreatureDamage::hitPoints)
      .Field("deathState", &CreatureDamage::deathState)
      .Op("ApplyDamage", &CreatureDamage::ApplyDamage);
}

AnimalAI* CreatureDamage::ai() const { return gameObject().GetComponent<AnimalAI>(); }

void CreatureDamage::ApplyDamage(float amount) {
  if (hitPoints <= 0.0f) return;
  if (!std::isfinite(amount) || amount < 0.0f) amount = 0.0f;
  hitPoints -= amount;
  React();
  if (hitPoints > 0.0f) return;
  HandleDeath();
  OnKilled();
}

void CreatureDamage::React() {
  if (AnimalAI* brain = ai(); brain && brain->isActiveAndEnabled()) brain->OnHurt();
}

void CreatureDamage::HandleDeath() {
  if (AnimalAI* brain = ai()) {
    brain->Stop();
    brain->SetEnabled(false);
  }
  if (!deathState.empty()) {
    for (Animator* a : gameObject().GetComponentsInChildren<Animator>())
      if (a->HasState(deathState)) {
        a->Play(deathState);
        break;
      }
  }
}

}  // namespace bw::kit
