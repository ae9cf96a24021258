// The menu test fixture. Depends on: the engine fixture, the menu, services, UI, audio.
#include "menu/MenuFixture.h"

#include "menu/MenuTypes.h"
#include "platform/ads/MobileAds.h"
#include "platform/android/ShareChooser.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/EngineTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTypes.h"
#include "progress/LevelCount.h"
#include "progress/ProgressTypes.h"
#include "services/Ads_Manager.h"
#include "services/ServicesTypes.h"

namespace bw::test {

// Prepares the engine for the MainMenu scene and gives the tests short ways to act on it. SetUp
// registers the component types before LoadMenu builds the scene from them. The controller is
// reached through its static instance, so gui and what relies on it need LoadMenu first.
void MenuFixture::SetUp() {
  EngineFixture::SetUp();
  TypeRegistry& r = TypeRegistry::Global();
  RegisterEngineTypes(r);
  RegisterUiTypes(r);
  AudioSource::Register(r);
  RegisterServicesTypes(r);
  // The progress placeholder first: the menu's GUIManager replaces it.
  RegisterProgressTypes(r);
  RegisterMenuTypes(r);
  android::ShareChooser::ResetForTesting();
  ads::MobileAds::ResetForTesting();
}

void MenuFixture::TearDown() {
  EngineFixture::TearDown();
  // Reset after the engine is torn down, so anything its shutdown leaves in this static state is
  // cleared too.
  ads::MobileAds::ResetForTesting();
  android::ShareChooser::ResetForTesting();
}

GUIManager& MenuFixture::LoadMenu() {
  engine_->LoadSceneNow("MainMenu");
  Frames(1);
  return gui();
}

GUIManager& MenuFixture::gui() { return *GUIManager::instance; }

void MenuFixture::AddAdsManager() {
  SceneObject& o = engine_->currentScene().CreateObject("AdsManager");
  o.AddComponent(*TypeRegistry::Global().Find("Ads_Manager"));
  o.DontDestroyOnLoad();
  // Lets the manager start, so that calls made then are cleared with the log.
  Frames(1);
  Ads_Manager::ClearCallLog();
}

std::vector<std::string> MenuFixture::AdCalls() const { return Ads_Manager::CallLog(); }

SceneObject& MenuFixture::Obj(const std::string& path) {
  SceneObject* o = engine_->FindObject(path);
  if (!o) throw std::runtime_error("no object at " + path);
  return *o;
}

void MenuFixture::Press(const std::string& path) {
  Button* b = Obj(path).GetComponent<Button>();
  // Throws on a missing or refusing button, so a test cannot carry on as if the press had worked.
  if (!b || !b->Press()) throw std::runtime_error("cannot press " + path);
}

}  // namespace bw::test
