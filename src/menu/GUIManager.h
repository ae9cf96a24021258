// GUIManager: the one controller of the MainMenu scene. It sets the menu up before the first
// frame (time scale, canvas mode, level locks, level count, sound switch, coin balance, and the
// first rifle's ownership and the menu banners 0.3 s later), switches the screens (main,
// settings, quit, gun browser and shop, level selection, loading), opens the three links when the
// device is online, and asks the ad manager for adverts as the player moves between screens.
//
// The operations are split by concept over three files: GUIManager.cpp (set-up, sound, focus,
// panels, links), GUIManagerGuns.cpp (gun browser and shop) and GUIManagerLevels.cpp (level
// selection and the load of the gameplay scene). Everything that must outlive the menu lives in
// the stored settings, except the level count, which is the class-wide progress::LevelCount.
//
// Depends on: engine, UI (Canvas, Label), audio (AudioSource), progress (keys, level count),
// services (Ads_Manager), menu (rotator, GunPrices).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace bw {

class TypeRegistry;
class AudioSource;
class Label;
class AsyncSceneLoad;
enum class CanvasMode;

class GUIManager : public Component {
 public:
  static void Register(TypeRegistry& r);

  // The newest menu controller; set on creation.
  static Ref<GUIManager> instance;

  // ---- Scene references, in the order the scene lists them ----
  ObjectRef GunPanel;
  ObjectRef mainPanel;
  ObjectRef quitPanel;
  ObjectRef loadPanel;
  ObjectRef settingPanel;
  ObjectRef lvlPanel;
  ObjectRef mainMenu;
  ObjectRef selectBtn;
  ObjectRef purchaseBtn;
  ObjectRef purchaseWarning;
  ObjectRef sound;
  ObjectRef mute;
  ObjectRef GunsObj;
  ObjectRef Guncamera;
  ObjectRef canvass;
  Ref<AudioSource> BGSound;
  RefList<SceneObject> Guns;
  RefList<SceneObject> GunSpecs;
  RefList<SceneObject> levels;
  RefList<SceneObject> locks;
  Ref<Label> coin_collect;
  Ref<Label> Text1;

  // ---- Engine callbacks ----
  void OnCreate() override;
  void OnStart() override;
  void OnFocus(bool focused) override;

  // ---- Main screen, settings and links ----
  void startSubMethod();
  void unlockLevels();
  void setSound();
  void soundOn();
  void soundOff();
  void openSetting();
  void closeSetting();
  void quit();
  void closeQuit();
  void quitGame();
  void rateUs();
  void privacy();
  void moreGames();
  // A locked level's marker was pressed: a notice names the level that opens it.
  void lockedLevel(int32_t level);

  // ---- Gun browser and shop ----
  void play();
  void openGunPanel();
  void closeGunPanel();
  void nextGun();
  void previousGun();
  void changeGun(int32_t index);
  void currentGunStatus();
  void showPrice();
  int32_t _price();
  void purchaseGun();
  void closePurchaseWarning();
  void selectGun();
  void StartGunAnim();

  // ---- Level selection and loading ----
  void openLevelPanel();
  void closeLevelPanel();
  void selectLevel(int32_t levelNumber);
  void LoadAd();
  // Unguarded: a fault ends the routine and leaves the loading screen up.
  Routine loadScene();

  // For tests and scripted runs: the gun on show and the running load of the gameplay scene.
  int32_t browsedGun() const { return currentGun; }
  const std::shared_ptr<AsyncSceneLoad>& gameplayLoad() const { return sync; }

 private:
  void SetCanvasMode(CanvasMode mode);
  // The "guarded" ad calls are made only while a live ad manager exists.
  static bool AdsPresent();
  // Shared tail of nextGun and previousGun: show the gun, pause its spin, restart it in 1 s.
  void ShowBrowsedGun();

  int32_t currentGun = 0;
  std::shared_ptr<AsyncSceneLoad> sync;
};

}  // namespace bw
