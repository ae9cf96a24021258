// Animator state machine. Depends on: Engine (time), TypeRegistry.
#include "platform/engine/Animator.h"

#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void Animator::Register(TypeRegistry& r) {
  r.Add<Animator>("Animator")
      .Field("states", &Animator::states)
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed)
      .Op("Play", &Animator::Play);
}

void Animator::ParseStates() const {
  if (parsedFrom_ == states) return;  // both start empty, which parses to no states
  parsed_.clear();
  std::stringstream ss(states);
  std::string s;
  while (std::getline(ss, s, ','))
    if (!s.empty()) parsed_.push_back(s);
  parsedFrom_ = states;
}

void Animator::OnCreate() {
  ParseStates();
  if (current_.empty()) current_ = defaultState.empty() && !parsed_.empty() ? parsed_.front() : defaultState;
}

bool Animator::HasState(const std::string& state) const {
  // Parsing here rather than calling OnCreate: a lifecycle call must never run out of turn.
  ParseStates();
  for (const auto& s : parsed_)
    if (s == state) return true;
  return false;
}

void Animator::Play(const std::string& state) {
  if (!HasState(state)) throw MissingError("animator on '" + gameObject().path() + "' has no state '" + state + "'");
  current_ = state;
  stateTime_ = 0;
}

void Animator::OnUpdate() { stateTime_ += GameTime().deltaTime() * speed; }

}  // namespace bw
