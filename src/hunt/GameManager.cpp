// GameManager: set-up, focus, sound and the screens of one hunt. See GameManager.h.
// Depends on: engine, UI Label, AudioSource, WeaponSway, progress keys and rules, LevelManager,
// BuildSettings.h.
#include "hunt/GameManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "BuildSettings.h"
#include "hunt/LevelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/WeaponSway.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LinkOpener.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressRules.h"

namespace bw {

// Drives one hunt's screens by switching scene objects on and off, setting the global time scale
// and scheduling its own operations by name. OnStart brings the state shared across scene loads
// back to a known point, and the button operations then move between hunting, pause, failure and
// completion. Both endings take two steps: callComplete and LvlFail clear the hunting interface
// and schedule CoompleteAnim and LvelFailed, which put up the final screen. Leaving goes through
// the loading panel, and the next hunt learns its level from the stored level number.
Ref<GameManager> GameManager::instance;
// Written outside these operations except for the reset in OnStart; ZoomState reads it to decide
// whether the scope overlay shows.
bool GameManager::ZoomPress = false;
bool GameManager::BulletCam = false;
bool GameManager::LastHit = false;
bool GameManager::KillCoins = false;
int32_t GameManager::totalLevel = 0;
// The award of the current hunt: zero from OnStart, set to the level's coins in CoompleteAnim,
// then read by saveCompletion on the first attempt and on each retry. It must keep its value until
// the commit succeeds.
int32_t GameManager::coins = 0;
int32_t GameManager::totalcoins = 0;

namespace {
// Next stops at this level; it is a fixed bound of the hunt, not the menu's level count.
constexpr int32_t kLastLevel = 20;
// These are seconds handed to Invoke, and the advert delay adds to the screen delay: adverts are
// asked for about 2.0 + 0.1 = 2.1 s after callComplete and 3.0 + 0.1 = 3.1 s after LvlFail.
constexpr double kCompleteDelay = 2.0;
constexpr double kFailDelay = 3.0;
constexpr double kAdvertDelay = 0.1;
constexpr double kRestartDelay = 6.0;
constexpr double kSaveRetryDelay = 1.0;
}  // namespace

// The operation strings are also what Invoke is given, for example "CoompleteAnim", "late_time"
// and "loadRestartLevel", so renaming one here means changing its delayed calls too. Field names
// are matched by exact case: sound and Sound are different fields, as are Finalbullet and
// FinalBullet.
void GameManager::Register(TypeRegistry& r) {
  r.Add<GameManager>("GameManager")
      .Field("levelNumber", &GameManager::levelNumber)
      .Field("collisionCount", &GameManager::collisionCount)
      .Field("levelCompleteMenu", &GameManager::levelCompleteMenu)
      .Field("pauseMenu", &GameManager::pauseMenu)
      .Field("loadingPanel", &GameManager::loadingPanel)
      .Field("failpanel", &GameManager::failpanel)
      .Field("controls", &GameManager::controls)
      .Field("UICanvas", &GameManager::UICanvas)
      .Field("FPSCamera", &GameManager::FPSCamera)
      .Field("FPSWeapons", &GameManager::FPSWeapons)
      .Field("FPSPlayer", &GameManager::FPSPlayer)
      .Field("StartPanel", &GameManager::StartPanel)
      .Field("ZoomScreen", &GameManager::ZoomScreen)
      .Field("Finalbullet", &GameManager::Finalbullet)
      .Field("LastShot", &GameManager::LastShot)
      .Field("LvlNumber", &GameManager::LvlNumber)
      .Field("SpeedEffect", &GameManager::SpeedEffect)
      .Field("FireBtn", &GameManager::FireBtn)
      .Field("sound", &GameManager::sound)
      .Field("mute", &GameManager::mute)
      .Field("completeSound", &GameManager::completeSound)
      .Field("failSound", &GameManager::failSound)
      .Field("FinalBullet", &GameManager::FinalBullet)
      .Field("Sound", &GameManager::Sound)
      .Field("coinsTxt", &GameManager::coinsTxt)
      .Field("Lvl_num", &GameManager::Lvl_num)
      .Field("HitsCout", &GameManager::HitsCout)
      .Field("TotalCoins", &GameManager::TotalCoins)
      .Field("LvlNumberTxt", &GameManager::LvlNumberTxt)
      .Field("KillCoinsTXt", &GameManager::KillCoinsTXt)
      .Field("LvlComTxt", &GameManager::LvlComTxt)
      .Field("timesUp", &GameManager::timesUp)
      .ClassWide(&GameManager::instance)
      .Static("ZoomPress", &GameManager::ZoomPress)
      .Static("BulletCam", &GameManager::BulletCam)
      .Static("LastHit", &GameManager::LastHit)
      .Static("KillCoins", &GameManager::KillCoins)
      .Static("totalLevel", &GameManager::totalLevel)
      .Static("coins", &GameManager::coins)
      .Static("totalcoins", &GameManager::totalcoins)
      .Op("StartHunt", &GameManager::StartHunt)
      .Op("ShootFpS", &GameManager::ShootFpS)
      .Op("StartingFps", &GameManager::StartingFps)
      .Op("soundOn", &GameManager::soundOn)
      .Op("soundOff", &GameManager::soundOff)
      .Op("setSound", &GameManager::setSound)
      .Op("checkLevelStatus", &GameManager::checkLevelStatus)
      .Op("privacy", &GameManager::privacy)
      .Op("callComplete", &GameManager::callComplete)
      .Op("CoompleteAnim", &GameManager::CoompleteAnim)
      .Op("saveCompletion", &GameManager::saveCompletion)
      .Op("LvlFail", &GameManager::LvlFail)
      .Op("LvelFailed", &GameManager::LvelFailed)
      .Op("late_time", &GameManager::late_time)
      .Op("ZoomState", &GameManager::ZoomState)
      .Op("FinalShot", &GameManager::FinalShot)
      .Op("StartTrail", &GameManager::StartTrail)
      .Op("LastAnimalKill", &GameManager::LastAnimalKill)
      .Op("OnPauseClick", &GameManager::OnPauseClick)
      .Op("OnResumeClick", &GameManager::OnResumeClick)
      .Op("OnRestartClick", &GameManager::OnRestartClick)
      .Op("loadRestartLevel", &GameManager::loadRestartLevel)
      .Op("OnHomeClick", &GameManager::OnHomeClick)
      .Op("OnNextClick", &GameManager::OnNextClick)
      .Op("saveCheckPoint", &GameManager::saveCheckPoint)
      .Op("saveCheckPointInStart", &GameManager::saveCheckPointInStart)
      .Op("respawnPlayer", &GameManager::respawnPlayer)
      .Op("respawnFunction", &GameManager::respawnFunction)
      .Op("checkRespawnCount", &GameManager::checkRespawnCount)
      .Op("respawnRoutine", &GameManager::respawnRoutine);
}

// Has no guard of its own, so a missing sway component ends the calling operation at this step. In
// LvelFailed, for example, the report and the advert call after it would be skipped.
void GameManager::SetWeaponSway(bool on) { FPSWeapons->RequireComponent<WeaponSway>().SetEnabled(on); }

void GameManager::OnCreate() {
  Guard("GameManager.OnCreate", [&] {
    // The reference is class-wide and outlives a scene, so the controller of each newly loaded
    // scene takes it over here.
    instance = this;
    collisionCount = 0;
  });
}

void GameManager::OnStart() {
  Guard("GameManager.OnStart", [&] {
    sync.reset();
    coins = 0;
    // The time scale is global, and the final shot lowers it to 0.3 and then 0.5, so a new hunt
    // sets normal speed itself.
    GameTime().SetTimeScale(1);
    ZoomPress = false;
    collisionCount = 0;
    // This copy is taken once per scene load. OnNextClick later tests the copy but advances the
    // stored number, and the next load picks that up here.
    levelNumber = Settings().GetInt(progress::kLevelNumber);
    setSound();
    // Comes last because it needs the ad manager; without one, the rest of the set-up is already
    // done.
    checkLevelStatus();
  });
}

void GameManager::OnFocus(bool focused) {
  Guard("GameManager.OnFocus", [&] {
    // Regaining focus always means normal speed, whatever screen or slow motion was up.
    Platform().SetAudioPaused(!focused);
    // The earlier scale is not remembered: focus lost at 0.3 during the final shot gives 0, and
    // its return gives 1, not 0.3.
    GameTime().SetTimeScale(focused ? 1 : 0);
  });
}

// Brings the buttons and the volume in line with the stored switch. The visible button is the
// opposite of the state: with 0 stored the volume is 0 and the sound object shows, with 1 stored
// the volume is 1 and the mute object shows.
void GameManager::setSound() {
  Guard("GameManager.setSound", [&] {
    const int32_t on = Settings().GetInt(progress::kSound);
    // Any value other than 0 or 1 leaves buttons and volume as they are.
    if (on == 0) {
      sound->SetActive(true);
      mute->SetActive(false);
      Sound->SetVolume(0.0f);
    } else if (on == 1) {
      sound->SetActive(false);
      mute->SetActive(true);
      Sound->SetVolume(1.0f);
    }
  });
}

void GameManager::soundOn() {
  // The setting must be written before setSound runs, because setSound takes no argument and reads
  // the stored value back.
  Guard("GameManager.soundOn", [&] {
    Settings().SetInt(progress::kSound, 1);
    setSound();
  });
}

void GameManager::soundOff() {
  Guard("GameManager.soundOff", [&] {
    Settings().SetInt(progress::kSound, 0);
    setSound();
  });
}

void GameManager::privacy() {
  Guard("GameManager.privacy", [&] {
    OpenLink(build::kPrivacyUrl);
  });
}

void GameManager::StartHunt() {
  Guard("GameManager.StartHunt", [&] {
    StartPanel->SetActive(false);
    controls->SetActive(true);
    LevelManager::instance->StartGame();
  });
}

// Counterpart of StartingFps: camera, player and sway go on together here and off together there.
// UICanvas is hidden by both, and only this one touches the time scale.
void GameManager::ShootFpS() {
  Guard("GameManager.ShootFpS", [&] {
    GameTime().SetTimeScale(1);
    FPSCamera->SetActive(true);
    FPSPlayer->SetActive(true);
    SetWeaponSway(true);
    UICanvas->SetActive(false);
  });
}

void GameManager::StartingFps() {
  Guard("GameManager.StartingFps", [&] {
    FPSPlayer->SetActive(false);
    UICanvas->SetActive(false);
    FPSCamera->SetActive(false);
    SetWeaponSway(false);
  });
}

void GameManager::callComplete() {
  Guard("GameManager.callComplete", [&] {
    controls->SetActive(false);
    UICanvas->SetActive(false);
    // A second landing of the final bullet must not schedule a second completion.
    if (completeScheduled_) return;
    Invoke("CoompleteAnim", kCompleteDelay);
    // Set only after Invoke has returned, so if scheduling fails, a later landing can still
    // schedule the completion.
    completeScheduled_ = true;
  });
}

void GameManager::CoompleteAnim() {
  Guard("GameManager.CoompleteAnim", [&] {
    levelCompleteMenu->SetActive(true);
    Invoke("late_time", kAdvertDelay);
    completeSound->SetActive(true);
    // Coins, progress and the report happen once per load of the scene.
    if (completionCredited_) return;
    // Raised before the award, so a second run shows the menu and asks for adverts again but stops
    // at the check above. Whether the award reached the disk is tracked separately by
    // completionSaved_.
    completionCredited_ = true;
    coins = progress::kLevelCoins;
    coinsTxt->text = std::to_string(coins);
    // A failed commit is caught by the guard inside saveCompletion, so the report below still goes
    // out while the retries carry on.
    saveCompletion();
    ReportLevelComplete();
  });
}

void GameManager::saveCompletion() {
  // Stands outside the guard so that a late retry, arriving after the commit succeeded, neither
  // credits again nor schedules another attempt.
  if (completionSaved_) return;
  Guard("GameManager.saveCompletion", [&] {
    // Until the commit succeeds the screen shows the balance that is on disk.
    TotalCoins->text = std::to_string(Settings().GetInt(progress::kCoins));
    totalcoins = progress::CompleteLevel(Settings(), coins);
    // Reached only when CompleteLevel returns without throwing. It precedes the label update so
    // that a failure in the label cannot cause a second credit.
    completionSaved_ = true;
    TotalCoins->text = std::to_string(Settings().GetInt(progress::kCoins));
  });
  // A lock or a full disk may pass: the coins the player earned are tried again while the
  // level-complete screen is up (the store has told the player why it failed).
  if (!completionSaved_) Invoke("saveCompletion", kSaveRetryDelay);
}

void GameManager::LvlFail() {
  Guard("GameManager.LvlFail", [&] {
    UICanvas->SetActive(false);
    controls->SetActive(false);
    // Scheduled before the banner is touched, so the level-failed screen does not depend on it.
    Invoke("LvelFailed", kFailDelay);
    // The banner is optional, so it is fetched with get() and tested; using an empty reference
    // directly would end the operation.
    if (SceneObject* banner = timesUp.get()) banner->SetActive(true);
  });
}

// Second step of a failure, run by the call LvlFail scheduled. The panel and sound come before the
// report, so a failing report still leaves the player with the level-failed screen.
void GameManager::LvelFailed() {
  Guard("GameManager.LvelFailed", [&] {
    if (SceneObject* banner = timesUp.get()) banner->SetActive(false);
    failpanel->SetActive(true);
    failSound->SetActive(true);
    LvlNumber->SetActive(true);
    FPSPlayer->SetActive(false);
    UICanvas->SetActive(false);
    FPSCamera->SetActive(false);
    SetWeaponSway(false);
    ReportLevelFail();
    Invoke("late_time", kAdvertDelay);
  });
}

void GameManager::OnPauseClick() {
  Guard("GameManager.OnPauseClick", [&] {
    pauseMenu->SetActive(true);
    Invoke("late_time", kAdvertDelay);
    controls->SetActive(false);
    LvlNumber->SetActive(true);
    FPSPlayer->SetActive(false);
    UICanvas->SetActive(false);
    FPSCamera->SetActive(false);
    SetWeaponSway(false);
  });
}

void GameManager::OnResumeClick() {
  Guard("GameManager.OnResumeClick", [&] {
    GameTime().SetTimeScale(1);
    pauseMenu->SetActive(false);
    controls->SetActive(true);
    FPSCamera->SetActive(true);
    FPSPlayer->SetActive(true);
    LvlNumber->SetActive(false);
    SetWeaponSway(true);
    UICanvas->SetActive(false);
    // Kept last so that a missing ad manager cannot stop the view and controls from coming back.
    ResumeAdverts();
  });
}

void GameManager::OnRestartClick() {
  Guard("GameManager.OnRestartClick", [&] {
    GameTime().SetTimeScale(1);
    pauseMenu->SetActive(false);
    failpanel->SetActive(false);
    levelCompleteMenu->SetActive(false);
    loadingPanel->SetActive(true);
    // The reload is scheduled before the advert calls, so it goes ahead even if they fail.
    // OnNextClick uses the same path, with the stored level already raised.
    Invoke("loadRestartLevel", kRestartDelay);
    RestartAdverts();
  });
}

void GameManager::loadRestartLevel() {
  // The handle is kept so that pendingLoad can expose the running load; OnStart clears it.
  Guard("GameManager.loadRestartLevel", [&] { sync = engine().LoadSceneAsync("GamePlay"); });
}

void GameManager::OnHomeClick() {
  Guard("GameManager.OnHomeClick", [&] {
    GameTime().SetTimeScale(1);
    pauseMenu->SetActive(false);
    failpanel->SetActive(false);
    levelCompleteMenu->SetActive(false);
    loadingPanel->SetActive(true);
    // Unlike a restart, this load begins at once, without the 6 s wait, and its handle is not kept
    // in sync.
    engine().LoadSceneAsync("MainMenu");
  });
}

void GameManager::OnNextClick() {
  Guard("GameManager.OnNextClick", [&] {
    GameTime().SetTimeScale(1);
    // Level 19 stores 20 and reloads; level 20 fails the test and goes home instead.
    if (levelNumber < kLastLevel) {
      loadingPanel->SetActive(true);
      // levelNumber is below 20 here, so only a stored value far above it could overflow.
      const int64_t next = static_cast<int64_t>(Settings().GetInt(progress::kLevelNumber)) + 1;
      // Must be stored before OnRestartClick, since the reloaded scene takes its level from this
      // setting. The sum is made in 64 bits and capped, so the largest 32-bit value stays as it is
      // rather than wrapping to a negative level.
      Settings().SetInt(progress::kLevelNumber, static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max())));
      OnRestartClick();
    } else {
      OnHomeClick();
    }
  });
}

}  // namespace bw
