// GUIManager: registration, set-up, sound, focus, the settings and quit panels and the links.
// Depends on: engine, UI, audio, progress, services, BuildSettings.h.
#include "menu/GUIManager.h"

#include <string>

#include "BuildSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LinkOpener.h"
#include "platform/ui/Notices.h"
#include "progress/LevelCount.h"
#include "progress/ProgressKeys.h"
#include "services/Ads_Manager.h"

namespace bw {

// Sets the main menu up from the stored settings and then answers its buttons, with a Guard block
// around each operation. OnStart fills in level locks, sound and coins from the store, and
// startSubMethod follows by delayed call. The sound buttons only write the stored switch and leave
// setSound to turn it into controls and volume. The settings and quit panels take turns with
// `mainMenu`, and the ad calls come after the switch of screens.
Ref<GUIManager> GUIManager::instance;

// Delayed calls name operations by string too, as OnStart does with "startSubMethod", so an Op
// renamed here has to be renamed there as well.
void GUIManager::Register(TypeRegistry& r) {
  r.Add<GUIManager>("GUIManager")
      .ClassWide(&GUIManager::instance)
      .Field("GunPanel", &GUIManager::GunPanel)
      .Field("mainPanel", &GUIManager::mainPanel)
      .Field("quitPanel", &GUIManager::quitPanel)
      .Field("loadPanel", &GUIManager::loadPanel)
      .Field("settingPanel", &GUIManager::settingPanel)
      .Field("lvlPanel", &GUIManager::lvlPanel)
      .Field("mainMenu", &GUIManager::mainMenu)
      .Field("selectBtn", &GUIManager::selectBtn)
      .Field("purchaseBtn", &GUIManager::purchaseBtn)
      .Field("purchaseWarning", &GUIManager::purchaseWarning)
      .Field("sound", &GUIManager::sound)
      .Field("mute", &GUIManager::mute)
      .Field("GunsObj", &GUIManager::GunsObj)
      .Field("Guncamera", &GUIManager::Guncamera)
      .Field("canvass", &GUIManager::canvass)
      .Field("BGSound", &GUIManager::BGSound)
      .Field("Guns", &GUIManager::Guns)
      .Field("GunSpecs", &GUIManager::GunSpecs)
      .Field("levels", &GUIManager::levels)
      .Field("locks", &GUIManager::locks)
      .Field("coin_collect", &GUIManager::coin_collect)
      .Field("Text1", &GUIManager::Text1)
      // The level count lives with the progress rules, which read it in the gameplay scene.
      .Static("totalLevel", &progress::LevelCount::totalLevel)
      .Op("startSubMethod", &GUIManager::startSubMethod)
      .Op("unlockLevels", &GUIManager::unlockLevels)
      .Op("setSound", &GUIManager::setSound)
      .Op("soundOn", &GUIManager::soundOn)
      .Op("soundOff", &GUIManager::soundOff)
      .Op("openSetting", &GUIManager::openSetting)
      .Op("closeSetting", &GUIManager::closeSetting)
      .Op("quit", &GUIManager::quit)
      .Op("closeQuit", &GUIManager::closeQuit)
      .Op("quitGame", &GUIManager::quitGame)
      .Op("rateUs", &GUIManager::rateUs)
      .Op("privacy", &GUIManager::privacy)
      .Op("moreGames", &GUIManager::moreGames)
      .Op("lockedLevel", &GUIManager::lockedLevel)
      .Op("play", &GUIManager::play)
      .Op("openGunPanel", &GUIManager::openGunPanel)
      .Op("closeGunPanel", &GUIManager::closeGunPanel)
      .Op("nextGun", &GUIManager::nextGun)
      .Op("previousGun", &GUIManager::previousGun)
      .Op("changeGun", &GUIManager::changeGun)
      .Op("currentGunStatus", &GUIManager::currentGunStatus)
      .Op("showPrice", &GUIManager::showPrice)
      .Op("_price", &GUIManager::_price)
      .Op("purchaseGun", &GUIManager::purchaseGun)
      .Op("closePurchaseWarning", &GUIManager::closePurchaseWarning)
      .Op("selectGun", &GUIManager::selectGun)
      .Op("StartGunAnim", &GUIManager::StartGunAnim)
      .Op("openLevelPanel", &GUIManager::openLevelPanel)
      .Op("closeLevelPanel", &GUIManager::closeLevelPanel)
      .Op("selectLevel", &GUIManager::selectLevel)
      .Op("LoadAd", &GUIManager::LoadAd)
      .Op("loadScene", &GUIManager::loadScene);
}

// GunShowcase::OnUpdate dereferences `instance` in every frame, so it has to be set before the
// first update.
void GUIManager::OnCreate() {
  Guard("GUIManager.OnCreate", [&] { instance = this; });
}

void GUIManager::OnStart() {
  Guard("GUIManager.OnStart", [&] {
    GameTime().SetTimeScale(1);
    SetCanvasMode(CanvasMode::ScreenSpaceOverlay);
    currentGun = 0;
    // Level 1 has no lock, hence the extra one: 9 locks make 10 levels.
    progress::LevelCount::totalLevel = locks.size() + 1;
    unlockLevels();
    // The only existence test of the game: a first start has sound on. A store that cannot be
    // written (the player has been told) must not leave the rest of the menu unset.
    Guard("GUIManager.OnStart", [&] {
      if (!Settings().HasKey(progress::kSound)) Settings().SetInt(progress::kSound, 1);
    });
    // Comes after the default is stored, so that a first start already shows the controls for
    // sound on.
    setSound();
    coin_collect->text = std::to_string(Settings().GetInt(progress::kCoins));
    Invoke("startSubMethod", 0.3);
  });
}

void GUIManager::startSubMethod() {
  Guard("GUIManager.startSubMethod", [&] {
    // The first rifle belongs to every player; writing it at each menu start also mends a store
    // cleared from outside. Should the store refuse the write, the banners still follow.
    Guard("GUIManager.startSubMethod", [&] { Settings().SetInt(progress::OwnershipKey(0), 1); });
    Ads_Manager::Instance->ShowSmallAdmobBannerTL();
    Ads_Manager::Instance->ShowSmallAdmobBannerTR();
    // The settings, quit and loading screens can put up large banners; hiding them here keeps the
    // menu to its two small ones at the top.
    Ads_Manager::Instance->HideLargeAdmobBannerBottomRight();
    Ads_Manager::Instance->HideLargeAdmobBannerBL();
    Ads_Manager::Instance->HideSmallAdmobBannerBL();
  });
}

// Lock i belongs to the button at i + 1. With 3 stored as played, locks 0 to 2 go and buttons 1 to
// 3 appear, which opens levels 2, 3 and 4. Locks are only ever hidden here, so the ones still
// closed rely on the scene having them active.
void GUIManager::unlockLevels() {
  Guard("GUIManager.unlockLevels", [&] {
    const int32_t played = Settings().GetInt(progress::kLevelPlayed);
    // Level 1 is always open, so its button is left as the scene made it.
    for (int j = 1; j < levels.size(); ++j) levels[j].SetActive(false);
    for (int32_t i = 0; i < played; ++i) {
      // The stored count can exceed the number of locks: with 9 locks and 10 levels played, the
      // loop stops at i = 9 instead of indexing past the list.
      if (i >= locks.size()) break;
      locks[i].SetActive(false);
      // Needs `levels` to hold at least one entry more than `locks`.
      levels[i + 1].SetActive(true);
    }
  });
}

void GUIManager::setSound() {
  Guard("GUIManager.setSound", [&] {
    const int32_t on = Settings().GetInt(progress::kSound);
    // Values other than 0 and 1 leave the controls and the music as they are.
    if (on == 0) {
      // `sound` is the control on show while sound is off and `mute` the one while it is on, so
      // just one of them is active after either branch.
      sound->SetActive(true);
      mute->SetActive(false);
      // Silences the music by volume and does not stop it, so setting the volume back to 1 is all
      // that the other branch needs.
      BGSound->SetVolume(0);
    } else if (on == 1) {
      sound->SetActive(false);
      mute->SetActive(true);
      BGSound->SetVolume(1);
    }
  });
}

// The value is stored first because setSound reads it back. If the write faults, setSound is not
// reached and the controls keep showing the earlier state.
void GUIManager::soundOn() {
  Guard("GUIManager.soundOn", [&] {
    Settings().SetInt(progress::kSound, 1);
    setSound();
  });
}

void GUIManager::soundOff() {
  Guard("GUIManager.soundOff", [&] {
    Settings().SetInt(progress::kSound, 0);
    setSound();
  });
}

// Losing focus pauses the audio and freezes game time. Regaining it sets the scale to 1 and does
// not restore a remembered value, which suits the menu because OnStart sets 1 as well.
void GUIManager::OnFocus(bool focused) {
  Guard("GUIManager.OnFocus", [&] {
    if (focused) {
      Platform().SetAudioPaused(false);
      GameTime().SetTimeScale(1);
    } else {
      Platform().SetAudioPaused(true);
      GameTime().SetTimeScale(0);
    }
  });
}

// The reference is tested first, since gameObject() may only be asked of a live manager. A manager
// whose object is already marked for destruction counts as absent.
bool GUIManager::AdsPresent() {
  return Ads_Manager::Instance.alive() && !Ads_Manager::Instance->gameObject().destroyPending();
}

// The main and level screens use overlay mode and the gun browser uses camera mode, so each move
// between them has to pass through here. `canvass` must carry a Canvas component.
void GUIManager::SetCanvasMode(CanvasMode mode) { canvass->RequireComponent<Canvas>().renderMode = mode; }

void GUIManager::openSetting() {
  Guard("GUIManager.openSetting", [&] {
    settingPanel->SetActive(true);
    mainMenu->SetActive(false);
    // The panels have been switched by now, so a fault in the ad calls still leaves the player on
    // the settings screen.
    if (AdsPresent()) Ads_Manager::Instance->ShowLargeAdmobBannerBottomRight();
    Ads_Manager::Instance->ShowInterstitial();
  });
}

// Mirrors openSetting: the banner shown there is hidden here, and both directions ask for an
// interstitial.
void GUIManager::closeSetting() {
  Guard("GUIManager.closeSetting", [&] {
    settingPanel->SetActive(false);
    mainMenu->SetActive(true);
    if (AdsPresent()) Ads_Manager::Instance->HideLargeAdmobBannerBottomRight();
    Ads_Manager::Instance->ShowInterstitial();
  });
}

// Only opens the confirmation panel; the application ends in quitGame.
void GUIManager::quit() {
  Guard("GUIManager.quit", [&] {
    quitPanel->SetActive(true);
    mainMenu->SetActive(false);
    if (AdsPresent()) Ads_Manager::Instance->ShowLargeAdmobBannerBottomRight();
    Ads_Manager::Instance->ShowInterstitial();
  });
}

// Unlike closeSetting, going back from here asks for no interstitial.
void GUIManager::closeQuit() {
  Guard("GUIManager.closeQuit", [&] {
    quitPanel->SetActive(false);
    mainMenu->SetActive(true);
    if (AdsPresent()) Ads_Manager::Instance->HideLargeAdmobBannerBottomRight();
  });
}

void GUIManager::quitGame() {
  Guard("GUIManager.quitGame", [&] { Platform().Quit(); });
}

// The links go to the platform's URL opener, never through a shell, and only when online.
void GUIManager::rateUs() {
  Guard("GUIManager.rateUs", [&] {
    OpenLink(build::kStoreUrl);
  });
}

void GUIManager::privacy() {
  Guard("GUIManager.privacy", [&] {
    OpenLink(build::kPrivacyUrl);
  });
}

void GUIManager::moreGames() {
  Guard("GUIManager.moreGames", [&] {
    OpenLink(build::kDeveloperUrl);
  });
}

// `level` is the locked level's own number, counted from 1: pressing level 5 tells the player to
// finish level 4.
void GUIManager::lockedLevel(int32_t level) {
  Guard("GUIManager.lockedLevel", [&] {
    Notices::Show("levels", "Finish level " + std::to_string(level - 1) + " to unlock", 2.5);
  });
}

}  // namespace bw
