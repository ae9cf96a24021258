// AnimalDamage: the game's creature damage component, the kit's CreatureDamage with the kill
// tracking hooked into its death. `Enemy` is the animal's visible model, which carries the
// animator; at each death the roster count drops by one, then either the model plays "EnemyDie"
// and is removed 2.0 s of scaled time later (DestryANimal), or, for the last animal, it stands in
// "Idle_2" and the final shot starts. From level 13 on the animator of the model's parent is
// switched off at every death.
// The kill tracking is part of the kit's damage routine and has no guard: a fault stops it at
// that step and travels to whoever dealt the damage.
// Depends on: kit CreatureDamage; engine Animator; progress keys; hunt Animals, GameManager.
#pragma once

#include "platform/engine/Ref.h"
#include "platform/kit/CreatureDamage.h"

namespace bw {

class TypeRegistry;

class AnimalDamage : public kit::CreatureDamage {
 public:
  static void Register(TypeRegistry& r);

  // Scene data: the animal's model, with the animator (states "EnemyDie" and "Idle_2").
  ObjectRef Enemy;

  // Destroys Enemy and takes the remaining body colliders out of the world; runs as the delayed
  // call "DestryANimal".
  void DestryANimal();

 protected:
  void OnKilled() override;
};

}  // namespace bw
