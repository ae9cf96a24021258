// LevelManager: level layout on creation, the switch to the first-person view, and two scene
// loads. See LevelManager.h.
// Depends on: engine, UI Label, ANALYTICS, progress keys, GameManager.
#include "hunt/LevelManager.h"

#include "hunt/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "progress/ProgressKeys.h"
#include "services/ANALYTICS.h"

namespace bw {

// Sets up the chosen level from two stored numbers and later hands the scene over to first-person
// play. OnCreate publishes the instance, shows the level and player objects and places the rig;
// StartGame then swaps the start view for the controls through GameManager. The other operations
// forward to GameManager or load a scene, and the stored settings are what carries the choice of
// level from one load to the next.
Ref<LevelManager> LevelManager::instance;

// Level 1 gives 0 and level 3 gives 2; a stored 0 gives -1, which is no valid entry.
long long LevelManager::LevelIndex(int32_t level) { return static_cast<long long>(level) - 1; }

void LevelManager::Register(TypeRegistry& r) {
  r.Add<LevelManager>("LevelManager")
      .ClassWide(&LevelManager::instance)
      .Field("levels", &LevelManager::levels)
      .Field("startPos", &LevelManager::startPos)
      .Field("players", &LevelManager::players)
      .Field("player", &LevelManager::player)
      .Field("MainCamera", &LevelManager::MainCamera)
      .Field("snow", &LevelManager::snow)
      .Field("rain", &LevelManager::rain)
      .Field("MainPlayer", &LevelManager::MainPlayer)
      .Field("levelNumber", &LevelManager::levelNumber)
      .Field("LvlStartTxt", &LevelManager::LvlStartTxt)
      .Field("TopKillText", &LevelManager::TopKillText)
      .Field("LvlSTartScore", &LevelManager::LvlSTartScore)
      .Field("LvlPauseTxt", &LevelManager::LvlPauseTxt)
      .Op("StartGame", &LevelManager::StartGame)
      .Op("Stosss", &LevelManager::Stosss)
      .Op("nextLevel", &LevelManager::nextLevel)
      .Op("restart", &LevelManager::restart);
}

void LevelManager::OnCreate() {
  Guard("LevelManager.OnCreate", [&] {
    // The time scale and the instance are set before any list lookup, so both hold even when a bad
    // stored index ends the steps below.
    GameTime().SetTimeScale(1);
    instance = this;
    levelNumber = Settings().GetInt(progress::kLevelNumber);
    // Only switches the chosen level on. The other entries are not switched off here, so they stay
    // as the scene has them.
    levels[LevelIndex(levelNumber)].SetActive(true);
    player = players[Settings().GetInt(progress::kCurrentPlayer)];
    player->SetActive(true);
    // Uses the same index as `levels`, so both lists must keep the same order: level 3 takes entry
    // 2 of each. The rig gets this object's position and angles, not the object itself.
    SceneObject& start = startPos[LevelIndex(levelNumber)];
    MainPlayer->SetPosition(start.position());
    MainPlayer->SetEulerAngles(start.eulerAngles());
  });
}

void LevelManager::OnStart() {
  Guard("LevelManager.OnStart", [&] { ANALYTICS::instance->levelStartAnalytics(); });
}

// The player object is shown last, once the controls are up and ShootFpS has run. `player` is not
// reassigned, so it keeps naming the entry chosen in OnCreate.
void LevelManager::StartGame() {
  Guard("LevelManager.StartGame", [&] {
    MainCamera->SetActive(false);
    GameManager& gm = *GameManager::instance;
    gm.StartPanel->SetActive(false);
    gm.controls->SetActive(true);
    gm.ShootFpS();
    // Read again: the same object as `player` unless the setting changed since creation.
    players[Settings().GetInt(progress::kCurrentPlayer)].SetActive(true);
  });
}

void LevelManager::Stosss() {
  Guard("LevelManager.Stosss", [&] { GameManager::instance->StartingFps(); });
}

void LevelManager::nextLevel() {
  // Despite the name this goes home; advancing the level is GameManager.OnNextClick's work.
  Guard("LevelManager.nextLevel", [&] { engine().LoadSceneAsync("MainMenu"); });
}

// Loading the scene again runs OnCreate afresh, which rereads the stored level number, so the same
// level returns as long as that setting is unchanged.
void LevelManager::restart() {
  Guard("LevelManager.restart", [&] { engine().LoadSceneAsync("GamePlay"); });
}

}  // namespace bw
