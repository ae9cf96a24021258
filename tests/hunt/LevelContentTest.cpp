// The content of the twenty levels: every roster lists exactly the level's creatures, each
// animal has the layout the kill tracking and the final bullet need, difficulty grows, and every
// animal can be shot from the level's start point at the start of the hunt.
// Depends on: HuntPlayFixture, the kit's shot and creature types, physics colliders.
#include <gtest/gtest.h>

#include <set>

#include "hunt/AnimalDamage.h"
#include "hunt/HuntPlayFixture.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Rendering.h"
#include "platform/kit/AnimalAI.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/Shot.h"
#include "platform/physics/Collider.h"

namespace bw::test {
namespace {

class LevelContentTest : public HuntPlayFixture {};

TEST_F(LevelContentTest, RostersListExactlyTheirCreaturesWithTheLayoutTheHuntNeeds) {
  std::set<std::string> species;
  int previousCount = 0;
  for (int level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartHunt(level, 0);
    SceneObject& levelObj = lm().levels[level - 1];
    auto creatures = levelObj.GetComponentsInChildren<AnimalDamage>();
    std::set<SceneObject*> listed;
    for (int i = 0; i < roster().TotalAnimals.size(); ++i) listed.insert(&roster().TotalAnimals[i]);
    ASSERT_EQ(listed.size(), creatures.size());
    EXPECT_EQ(Animals::AnimalsCount, static_cast<int32_t>(creatures.size()));
    EXPECT_GE(static_cast<int>(creatures.size()), previousCount) << "rosters never shrink";
    previousCount = static_cast<int>(creatures.size());
    for (AnimalDamage* c : creatures) {
      SceneObject& root = c->gameObject();
      EXPECT_TRUE(listed.count(&root)) << root.path();
      EXPECT_EQ(root.tag(), "Flesh");
      EXPECT_EQ(&*c->Enemy, &root.child(0)) << "the model is the first child";
      Animator& a = root.child(0).RequireComponent<Animator>();
      for (const char* s : {"Walk", "Run", "Idle", "Idle_2", "EnemyDie"}) EXPECT_TRUE(a.HasState(s)) << s;
      EXPECT_EQ(root.GetComponent<Animator>() != nullptr, level >= 13) << "parent animator from level 13";
      if (auto* m = root.child(0).GetComponent<ModelRenderer>()) species.insert(m->model);
    }
  }
  EXPECT_GE(species.size(), 5u);
}

TEST_F(LevelContentTest, EveryAnimalIsInSightFromTheStartPoint) {
  for (int level = 1; level <= 20; ++level) {
    StartHunt(level, 0);
    const Vec3 eye = rifle().ShotCamera()->gameObject().position();
    for (int i = 0; i < roster().TotalAnimals.size(); ++i) {
      SceneObject& a = roster().TotalAnimals[i];
      Collider* body = nullptr;
      for (Collider* col : a.GetComponents<Collider>())
        if (!col->isTrigger) body = col;
      ASSERT_NE(body, nullptr);
      const Vec3 to = body->ShapePosition();
      auto hit = kit::CastShot(eye, glm::normalize(to - eye), 400.0f);
      ASSERT_TRUE(hit && hit->collider) << "level " << level << " " << a.name();
      auto* zone = hit->collider->gameObject().GetComponent<kit::HitZone>();
      kit::CreatureDamage* struck = zone ? zone->creature() : kit::CreatureOf(*hit->collider);
      EXPECT_EQ(struck ? &struck->gameObject() : nullptr, &a)
          << "level " << level << " " << a.name() << " hidden by " << hit->collider->gameObject().path();
    }
  }
}

}  // namespace
}  // namespace bw::test
