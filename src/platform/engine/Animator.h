// Animator: plays named animation states on its object. The pose for a state is drawn by the
// renderer (procedural models read `state()` and `stateTime()`); this component only keeps the
// state machine, so it runs the same headless.
// Depends on: Component, TypeRegistry.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class Animator : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Switches to `state` from its start. Throws MissingError for a state this animator lacks.
  void Play(const std::string& state);
  // Answers from `states` as it is now, created or not.
  bool HasState(const std::string& state) const;
  const std::string& state() const { return current_; }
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
  // `states` split at commas, kept for the text it was split from.
  mutable std::vector<std::string> parsed_;
  mutable std::string parsedFrom_;
  std::string current_;
  double stateTime_ = 0;
};

}  // namespace bw
