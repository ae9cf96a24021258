// Shared fixture of the hunt tests: a headless engine with every type the GamePlay scene uses,
// class-wide fields reset (they outlive the previous test's engine), the analytics stand-in
// writing to a temporary file, and an assets folder holding the real GamePlay scene and prefabs
// next to an empty MainMenu, so going home does not depend on the menu's own types.
// Depends on: the engine fixture, the hunt, kit, UI, audio, progress and services types.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hunt/GameManager.h"
#include "hunt/HuntTypes.h"
#include "hunt/LevelManager.h"
#include "hunt/PlayerCollision.h"
#include "platform/ads/MobileAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/WeaponSway.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTypes.h"
#include "progress/LevelCount.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressTypes.h"
#include "services/ANALYTICS.h"
#include "services/Ads_Manager.h"
#include "services/ServicesTypes.h"
#include "support/EngineFixture.h"
#include "support/ScratchTag.h"

namespace bw::test {

class HuntFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    TypeRegistry& r = TypeRegistry::Global();
    RegisterEngineTypes(r);
    RegisterUiTypes(r);
    AudioSource::Register(r);
    RegisterPhysicsTypes(r);
    RegisterKitTypes(r);
    RegisterProgressTypes(r);
    RegisterServicesTypes(r);
    RegisterHuntTypes(r);
    ads::MobileAds::ResetForTesting();
    // Ads stay offline: the manager then records the calls it is asked for and shows nothing.
    hooks().online = false;

    // One folder a process: several builds (plain, sanitized, other checkouts) run these at once.
    const auto base =
        std::filesystem::path(::testing::TempDir()) / ("bw_hunt_assets-" + bw::test::ScratchTag());
    assets_ = base / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(assets_);
    std::filesystem::create_directories(assets_ / "scenes");
    std::filesystem::copy(AssetsDir() / "prefabs", assets_ / "prefabs", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(AssetsDir() / "scenes" / "GamePlay.json", assets_ / "scenes" / "GamePlay.json");
    WriteFile(assets_ / "scenes" / "MainMenu.json", R"({"objects": []})");
    engine_->SetAssetsDir(assets_);

    analyticsFile_ = assets_ / "analytics.jsonl";
    analytics::Analytics::ResetForTesting();
    analytics::Analytics::Configure(analyticsFile_);
  }

  void TearDown() override {
    EngineFixture::TearDown();
    ads::MobileAds::ResetForTesting();
    analytics::Analytics::ResetForTesting();
    std::filesystem::remove_all(assets_);
    std::error_code ec;
    std::filesystem::remove(assets_.parent_path(), ec);  // only once empty
  }

  static void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  // A reporter and an ad manager on objects that survive scene loads, as the splash scene
  // leaves them.
  void AddReporter() {
    SceneObject& o = engine_->currentScene().CreateObject("Analytics");
    o.AddComponent(*TypeRegistry::Global().Of<ANALYTICS>());
  }
  void AddAdManager() {
    SceneObject& o = engine_->currentScene().CreateObject("AdsManager");
    o.AddComponent(*TypeRegistry::Global().Of<Ads_Manager>());
    o.DontDestroyOnLoad();
    Frames(1);
    Ads_Manager::ClearCallLog();
  }

  // Writes the two settings the menu would write, loads GamePlay and runs its first frame.
  void LoadHunt(int32_t level, int32_t rifle) {
    Settings().SetInt(progress::kLevelNumber, level);
    Settings().SetInt(progress::kCurrentPlayer, rifle);
    LoadScene();
  }
  void LoadScene() {
    engine_->LoadSceneNow("GamePlay");
    Frames(1);
  }

  GameManager& gm() { return *GameManager::instance; }
  LevelManager& lm() { return *LevelManager::instance; }
  WeaponSway& sway() { return gm().FPSWeapons->RequireComponent<WeaponSway>(); }
  SceneObject& Obj(const std::string& path) {
    SceneObject* o = engine_->FindObject(path);
    if (!o) throw MissingError("no object " + path);
    return *o;
  }
  SettingsStore& Settings() { return engine_->store(); }
  std::vector<std::string> AdCalls() {
    std::vector<std::string> calls = Ads_Manager::CallLog();
    Ads_Manager::ClearCallLog();
    return calls;
  }
  static size_t Events(const std::string& name) { return analytics::Analytics::CountOf(name); }

  // Runs frames until `seconds` of scaled time have passed (at the current time scale).
  void AdvanceScaled(double seconds) {
    const double end = engine_->time().time() + seconds;
    while (engine_->time().time() < end - 1e-9) engine_->Frame(1.0 / 60.0);
  }

  std::filesystem::path assets_;
  std::filesystem::path analyticsFile_;
};

}  // namespace bw::test
