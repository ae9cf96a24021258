// GameManager: the scope overlay and the final-shot sequence. The kit's rifle reports each zoom
// toggle through ZoomState; the last kill starts FinalShot, which slows time, takes the
// first-person view away and lets the final-bullet rig fly (its flight is scene data: the rig
// copies the pose of the last shot and its camera flies forward along it).
// Depends on: engine, kit WeaponSway, progress keys, LevelManager.
#include "hunt/GameManager.h"
#include "hunt/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "progress/ProgressKeys.h"

namespace bw {

namespace {
constexpr double kSlowScale = 0.3;
constexpr double kTrailScale = 0.5;
constexpr double kTrailDelay = 2.5;
}  // namespace

void GameManager::ZoomState() {
  Guard("GameManager.ZoomState", [&] {
    // The rifle's player object is looked up at every report: the stored rifle is the truth.
    if (ZoomPress) {
      ZoomScreen->SetActive(true);
      FireBtn->SetActive(true);
      LevelManager::instance->players[Settings().GetInt(progress::kCurrentPlayer)].SetActive(false);
    } else {
      ZoomScreen->SetActive(false);
      FireBtn->SetActive(false);
      LevelManager::instance->players[Settings().GetInt(progress::kCurrentPlayer)].SetActive(true);
    }
  });
}

void GameManager::FinalShot() {
  Guard("GameManager.FinalShot", [&] {
    DebugWrite("CoomAnim");
    GameTime().SetTimeScale(kSlowScale);
    Finalbullet->SetActive(true);
    ZoomScreen->SetActive(false);
    controls->SetActive(false);
    FPSPlayer->SetActive(false);
    UICanvas->SetActive(false);
    FPSCamera->SetActive(false);
    SetWeaponSway(false);
    Invoke("StartTrail", kTrailDelay);
    DebugWrite("CoompleteAnim");
  });
}

void GameManager::StartTrail() {
  Guard("GameManager.StartTrail", [&] { GameTime().SetTimeScale(kTrailScale); });
}

void GameManager::LastAnimalKill() {
  Guard("GameManager.LastAnimalKill", [&] { GameTime().SetTimeScale(1.0); });
}

}  // namespace bw
