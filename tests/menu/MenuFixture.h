// A fixture for the menu's tests: the headless engine with every type the MainMenu scene uses
// registered, helpers to load the menu and to reach its controller, and an optional ad manager
// on a surviving object so the tests can read which adverts the screens asked for.
// Depends on: the engine fixture, the menu, services, UI, audio.
#pragma once

#include <string>
#include <vector>

#include "menu/GUIManager.h"
#include "support/EngineFixture.h"

namespace bw::test {

class MenuFixture : public EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads MainMenu at once and runs one frame, so the set-up before the first frame has run.
  GUIManager& LoadMenu();
  GUIManager& gui();
  // Creates a live ad manager that survives scene loads; its call log starts empty.
  void AddAdsManager();
  std::vector<std::string> AdCalls() const;
  SceneObject& Obj(const std::string& path);
  void Press(const std::string& path);
  SettingsStore& store() { return engine_->store(); }
};

}  // namespace bw::test
