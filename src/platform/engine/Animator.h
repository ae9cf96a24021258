// Animator: plays named animation states on its object. The pose for a state is drawn by the
// renderer (procedural models read `state()` and `stateTime()`); this component only keeps the
// state machine, so it runs the same headless.
// State names are the ones of the game's data ("Walk", "Idle_2", "EnemyDie"). Code that asks
// about states every frame resolves a name once to a StateId, a number equal for equal names in
// every animator, and compares numbers from then on.
// Depends on: Component, TypeRegistry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class Animator : public Component {
 public:
  using StateId = uint32_t;
  static constexpr StateId kNoState = 0;  // the empty name

  static void Register(TypeRegistry& r);

  // The id of a state name, the same for the whole run. The empty name is kNoState.
  static StateId IdOf(std::string_view name);
  // The name an id was made from ("" for kNoState); throws IndexOutOfRangeError for an id no
  // name was ever given.
  static const std::string& NameOf(StateId id);

  // Switches to `state` from its start. Throws MissingError for a state this animator lacks.
  void Play(const std::string& state);
  void Play(StateId state);
  // Answers from `states` as it is now, created or not.
  bool HasState(const std::string& state) const;
  bool HasState(StateId state) const;
  const std::string& state() const { return current_; }
  StateId stateId() const { return currentId_; }
  // Seconds of scaled time spent in the current state while enabled.
  double stateTime() const { return stateTime_; }

  void OnCreate() override;
  void OnUpdate() override;

  // Scene data: the states, comma separated ("Walk,Idle,Idle_2,EnemyDie"), and the first one.
  std::string states;
  std::string defaultState;
  float speed = 1.0f;

 private:
  void ParseStates() const;
  void Enter(StateId id);
  // `states` split at commas as ids, kept for the text it was split from.
  mutable std::vector<StateId> parsed_;
  mutable std::string parsedFrom_;
  std::string current_;
  StateId currentId_ = kNoState;
  double stateTime_ = 0;
};

}  // namespace bw
