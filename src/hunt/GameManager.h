// GameManager: the one controller of the GamePlay scene. It runs the screens of one hunt (start
// panel, hunting, pause, level complete, level failed), leaves the scene by restarting it,
// loading the next level or going home, owns the scene's sound switch, freezes the game while
// the app is out of focus, credits a completed level's coins and progress, and keeps the one
// checkpoint of the player. It works by showing and hiding the scene objects it is handed, by
// the global time scale and by delayed calls of its own operations by name; it has no
// per-frame work.
//
// Every operation is one guarded sequence: a failing step skips the rest of that operation
// only. The operations are split by concept over four files: GameManager.cpp (set-up, focus,
// sound and the screens), GameManagerCheckpoints.cpp (checkpoint and collision count),
// GameManagerFinalShot.cpp (the scope overlay and the final shot) and GameManagerAdverts.cpp
// (the calls to the ad manager and the level reporter).
//
// Depends on: engine, UI (Label), audio (AudioSource), kit (WeaponSway), progress (keys and
// rules), services (Ads_Manager, ANALYTICS), hunt (LevelManager).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace bw {

class TypeRegistry;
class AudioSource;
class Label;
class AsyncSceneLoad;

class GameManager : public Component {
 public:
  static void Register(TypeRegistry& r);

  // ---- Per-object fields, in declaration order (references are assigned by the scene) ----
  int32_t levelNumber = 0;
  int32_t collisionCount = 0;
  ObjectRef levelCompleteMenu;
  ObjectRef pauseMenu;
  ObjectRef loadingPanel;
  ObjectRef failpanel;
  ObjectRef controls;
  ObjectRef UICanvas;
  ObjectRef FPSCamera;
  ObjectRef FPSWeapons;
  ObjectRef FPSPlayer;
  ObjectRef StartPanel;
  ObjectRef ZoomScreen;
  ObjectRef Finalbullet;
  ObjectRef LastShot;
  ObjectRef LvlNumber;
  ObjectRef SpeedEffect;
  ObjectRef FireBtn;
  ObjectRef sound;
  ObjectRef mute;
  ObjectRef completeSound;
  ObjectRef failSound;
  RefList<SceneObject> FinalBullet;
  Ref<AudioSource> Sound;
  Ref<Label> coinsTxt;
  Ref<Label> Lvl_num;
  Ref<Label> HitsCout;
  Ref<Label> TotalCoins;
  Ref<Label> LvlNumberTxt;
  Ref<Label> KillCoinsTXt;
  Ref<Label> LvlComTxt;
  // Shown from the moment the clock runs out until the level-failed screen, so the hunt does
  // not just vanish for those seconds. Optional: unassigned, the wait shows nothing.
  ObjectRef timesUp;

  // ---- Class-wide fields: one value for the whole run, kept across scene loads ----
  static Ref<GameManager> instance;
  static bool ZoomPress;
  static bool BulletCam;
  static bool LastHit;
  static bool KillCoins;
  static int32_t totalLevel;  // not the menu's level count, which is progress::LevelCount
  static int32_t coins;
  static int32_t totalcoins;

  // ---- Engine callbacks ----
  void OnCreate() override;
  void OnStart() override;
  void OnFocus(bool focused) override;

  // ---- Screens ----
  void StartHunt();
  void ShootFpS();
  void StartingFps();
  void soundOn();
  void soundOff();
  void setSound();
  void privacy();
  void callComplete();
  void CoompleteAnim();
  // Commits the completed level's coins and progress together; retried by a delayed call
  // "saveCompletion" every second while the commit fails.
  void saveCompletion();
  void LvlFail();
  void LvelFailed();
  void OnPauseClick();
  void OnResumeClick();
  void OnRestartClick();
  void loadRestartLevel();
  void OnHomeClick();
  void OnNextClick();

  // ---- Scope and final shot (GameManagerFinalShot.cpp) ----
  void ZoomState();
  void FinalShot();
  void StartTrail();
  // Nothing in the game calls it; scene data may.
  void LastAnimalKill();

  // ---- Adverts and reports ----
  void checkLevelStatus();
  void late_time();

  // ---- Checkpoints and collisions ----
  void saveCheckPoint(SceneObject* _pos);
  // Nothing in the game calls the next one or respawnRoutine; scene data may.
  void saveCheckPointInStart();
  void respawnPlayer();
  void respawnFunction();
  void checkRespawnCount();
  // Unguarded stepwise routine: waits 1.0 s of scaled time and ends.
  Routine respawnRoutine();

  // ---- Read-only views of the private state, for tests and tools ----
  const Vec3& checkpointPosition() const { return checkpointPos; }
  const Vec3& checkpointEulerAngles() const { return checkpointRotation; }
  const std::shared_ptr<AsyncSceneLoad>& pendingLoad() const { return sync; }
  bool completionCredited() const { return completionCredited_; }
  bool completionSaved() const { return completionSaved_; }

 private:
  // The advert and report steps inside other operations. They are not guarded themselves: a
  // missing manager or a failing report ends the calling operation at that step.
  void ReportLevelComplete();
  void ReportLevelFail();
  void ResumeAdverts();
  void RestartAdverts();

  // Enables or disables the weapon-sway component on FPSWeapons; throws when it is missing.
  void SetWeaponSway(bool on);

  bool iscom = false;
  Vec3 checkpointPos{0.0f};
  Vec3 checkpointRotation{0.0f};
  int32_t respawnTimer = 0;
  std::shared_ptr<AsyncSceneLoad> sync;

  // The level-complete sequence credits coins and progress and reports the completion at most
  // once per load of the scene, however often the final bullet lands. Both flags belong to this
  // object, so a reload starts afresh.
  bool completeScheduled_ = false;
  bool completionCredited_ = false;
  // Whether the completion's coins and progress are on disk; saveCompletion retries until so.
  bool completionSaved_ = false;
};

}  // namespace bw
