// Animals: the roster of a level. Before its first frame it sets the class-wide AnimalsCount to
// the number of entries of TotalAnimals (assigned or not); every death lowers the count (see
// AnimalDamage), and the death that brings it to exactly 0 starts the final shot. Each level
// object carries its own roster, so only the roster of the level being played runs.
// Depends on: engine Component, Animator.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;
class Label;

class Animals : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data, in declaration order.
  RefList<SceneObject> TotalAnimals;
  Ref<Label> TotalEnemies;   // not written by any operation
  Ref<Label> RemainEnemies;  // not written by any operation

  // The animals still alive; kept across scene loads until the next roster's first frame. It
  // may drop below 0 when more creatures die than the roster lists.
  static int32_t AnimalsCount;
  static Ref<Animals> instance;

  void OnCreate() override;
  void OnStart() override;

  // Disables the animator of every listed animal, in list order. Nothing in the game calls it.
  void AnimatedAnimals();
};

}  // namespace bw
