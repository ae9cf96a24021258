// The example species prefab loads with the kit's types, keeps the layout the final shot needs
// (body collider tagged "Flesh" on the root, the model's animator on the first child) and dies
// to a head shot. Depends on: KitTestScene, the engine and kit type registration, the assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KitTestScene.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/KitTypes.h"
#include "platform/physics/PhysicsTypes.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

class DeerPrefabTest : public test::KitSceneTest {
 protected:
  void SetUp() override {
    KitSceneTest::SetUp();
    RegisterEngineTypes(TypeRegistry::Global());
    RegisterPhysicsTypes(TypeRegistry::Global());
    RegisterKitTypes(TypeRegistry::Global());
    dir_ = fs::temp_directory_path() / ("bw-deer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "prefabs");
    fs::copy_file(test::AssetsDir() / "prefabs" / "AnimalDeer.json", dir_ / "prefabs" / "AnimalDeer.json");
    std::ofstream(dir_ / "scenes" / "Meadow.json") << R"({"objects":[{"name":"Deer","prefab":"AnimalDeer","position":[0,0,-30]}]})";
    engine_->SetAssetsDir(dir_);
  }
  void TearDown() override {
    KitSceneTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(DeerPrefabTest, LoadsWithTheLayoutTheFinalShotNeedsAndDiesToAHeadShot) {
  engine_->LoadSceneNow("Meadow");
  SceneObject* deer = engine_->FindObject("Deer");
  ASSERT_NE(deer, nullptr);
  EXPECT_EQ(deer->tag(), "Flesh");
  auto* body = deer->GetComponent<Collider>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->inWorld());
  Animator* anim = deer->child(0).GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  for (const char* s : {"Walk", "Run", "Idle", "Idle_2", "EnemyDie"}) EXPECT_TRUE(anim->HasState(s)) << s;
  for (int i = 1; i < deer->childCount(); ++i) EXPECT_NE(deer->child(i).tag(), "Flesh") << "zones are not the body";

  auto& w = Player({0, 0, 0}, 0);
  auto* creature = deer->GetComponent<kit::CreatureDamage>();
  Frames(1);
  controller->LookAt(deer->Find("Head")->position());
  ASSERT_TRUE(w.Fire());
  EXPECT_EQ(w.lastOutcome(), kit::ShotOutcome::Zone);
  EXPECT_FALSE(creature->alive()) << "a head shot from the starter rifle takes all 100 hit points";
  EXPECT_FALSE(deer->GetComponent<kit::AnimalAI>()->enabled());
}

}  // namespace
}  // namespace bw
