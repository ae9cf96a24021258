// LevelManager: turns the one GamePlay scene into the level the player picked. On creation it
// shows the level object of the stored "levelNumber", shows the player object of the stored
// "CurrentPlayer" and puts the player rig on the level's start point; when the hunt starts it
// swaps the start camera for the first-person view. The stored values are used as indices
// without a range check: a bad one ends that step's operation, by the guarded-sequence rule,
// and the scene carries on with what was already done.
// Depends on: engine, UI Label, services (ANALYTICS), progress keys, hunt (GameManager).
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;
class Label;

class LevelManager : public Component {
 public:
  static void Register(TypeRegistry& r);

  // The level setup of the current gameplay scene; set on creation.
  static Ref<LevelManager> instance;

  // The entry of `levels` and `startPos` that stored level number `level` uses (level k is entry
  // k - 1), widened so that the smallest stored value cannot overflow.
  static long long LevelIndex(int32_t level);

  // ---- Fields, in declaration order (all but `player` and `levelNumber` come from the scene) ----
  RefList<SceneObject> levels;    // entry k - 1 is level k
  RefList<SceneObject> startPos;  // indexed like levels; only the pose is used
  RefList<SceneObject> players;   // one per gun, indexed by "CurrentPlayer"
  ObjectRef player;               // the entry of players chosen on creation
  ObjectRef MainCamera;
  ObjectRef snow;
  ObjectRef rain;
  ObjectRef MainPlayer;
  int32_t levelNumber = 0;
  Ref<Label> LvlStartTxt;
  Ref<Label> TopKillText;
  Ref<Label> LvlSTartScore;
  Ref<Label> LvlPauseTxt;

  void OnCreate() override;
  void OnStart() override;

  void StartGame();
  void Stosss();
  void nextLevel();
  void restart();
};

}  // namespace bw
