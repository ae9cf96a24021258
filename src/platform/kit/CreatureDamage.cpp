// The kit's damage routine. Depends on: Animator, AnimalAI, TypeRegistry.
#include "platform/kit/CreatureDamage.h"

#include <cmath>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/AnimalAI.h"

namespace bw::kit {

// Takes damage in one call that can end in death handling, and keeps wounds and a blood trail
// beside it. AddWound lays the first drop, from which OnUpdate measures the next.
void CreatureDamage::Register(TypeRegistry& r) {
  r.Add<CreatureDamage>("CreatureDamage")
      .Field("hitPoints", &CreatureDamage::hitPoints)
      .Field("deathState", &CreatureDamage::deathState)
      .Op("ApplyDamage", &CreatureDamage::ApplyDamage);
}

void CreatureDamage::AddWound(const Vec3& worldPoint, const Vec3& outward) {
  const glm::mat4 toLocal = glm::inverse(gameObject().worldMatrix());
  // The point is stored in the creature's own space, so the mark follows its movement; outward is
  // kept as passed.
  wounds_.push_back({Vec3(toLocal * glm::vec4(worldPoint, 1.0f)), outward, GameTime().time()});
  if (wounds_.size() > kMaxWounds) wounds_.erase(wounds_.begin());
  // The first drops fall where it was struck.
  if (trail_.size() < kMaxTrail) trail_.push_back(gameObject().position());
}

void CreatureDamage::OnUpdate() {
  // A wounded creature bleeds a drop about every stride while it moves on.
  if (wounds_.empty() || trail_.size() >= kMaxTrail) return;
  const Vec3 p = gameObject().position();
  const Vec3 d = p - trail_.back();
  if (d.x * d.x + d.z * d.z > 0.9f * 0.9f) trail_.push_back(p);
}

AnimalAI* CreatureDamage::ai() const { return gameObject().GetComponent<AnimalAI>(); }

void CreatureDamage::ApplyDamage(float amount) {
  if (hitPoints <= 0.0f) return;
  // A NaN would make hitPoints NaN, which fails the test for being above 0 and would kill the
  // creature. Damage turned to 0 still makes it react.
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
  fallen_ = true;
  if (AnimalAI* brain = ai()) {
    // Stop sets the idle pose first, and disabling then keeps OnUpdate from starting a new walk.
    // The death state comes last, so the idle pose does not replace it.
    brain->Stop();
    brain->SetEnabled(false);
  }
  if (!deathState.empty()) {
    // Only the first animator that has the state plays it.
    for (Animator* a : gameObject().GetComponentsInChildren<Animator>())
      if (a->HasState(deathState)) {
        a->Play(deathState);
        break;
      }
  }
}

}  // namespace bw::kit
