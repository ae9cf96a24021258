// The level's roster. Depends on: Animator, Guard, TypeRegistry, UI Label.
#include "hunt/Animals.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Graphic.h"

namespace bw {

int32_t Animals::AnimalsCount = 0;
Ref<Animals> Animals::instance;

void Animals::Register(TypeRegistry& r) {
  r.Add<Animals>("Animals")
      .ClassWide(&Animals::instance)
      .Field("TotalAnimals", &Animals::TotalAnimals)
      .Field("TotalEnemies", &Animals::TotalEnemies)
      .Field("RemainEnemies", &Animals::RemainEnemies)
      .Static("AnimalsCount", &Animals::AnimalsCount)
      .Op("AnimatedAnimals", &Animals::AnimatedAnimals);
}

void Animals::OnCreate() {
  Guard("Animals.OnCreate", [&] { instance = this; });
}

void Animals::OnStart() {
  Guard("Animals.OnStart", [&] { AnimalsCount = TotalAnimals.size(); });
}

void Animals::AnimatedAnimals() {
  Guard("Animals.AnimatedAnimals", [&] {
    // A missing entry or animator ends the loop there; the ones before stay disabled.
    for (int i = 0; i < TotalAnimals.size(); ++i) TotalAnimals[i].RequireComponent<Animator>().SetEnabled(false);
  });
}

}  // namespace bw
