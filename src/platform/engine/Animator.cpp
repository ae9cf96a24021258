// Animator state machine and the run-wide table of state names. Depends on: Engine (time),
// TypeRegistry.
#include "platform/engine/Animator.h"

#include <deque>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

namespace {

// Every state name met in the run, each with its number. Names are only added (a game has a
// handful), so an id stays valid for the whole run. The lock keeps the table sound should a
// loader thread parse a scene; the per-frame paths compare ids and never come here.
struct StateNames {
  std::mutex lock;
  std::deque<std::string> names{std::string()};  // id 0 is the empty name
  std::unordered_map<std::string_view, Animator::StateId> ids{{std::string_view(), Animator::kNoState}};
};

StateNames& Names() {
  static StateNames table;
  return table;
}

}  // namespace

void Animator::Register(TypeRegistry& r) {
  r.Add<Animator>("Animator")
      .Field("states", &Animator::states)
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed)
      .Op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

Animator::StateId Animator::IdOf(std::string_view name) {
  StateNames& t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  const auto id = static_cast<StateId>(t.names.size());
  const std::string& stored = t.names.emplace_back(name);  // a deque never moves its elements
  t.ids.emplace(std::string_view(stored), id);
  return id;
}

const std::string& Animator::NameOf(StateId id) {
  StateNames& t = Names();
  std::lock_guard<std::mutex> hold(t.lock);
  if (id >= t.names.size()) detail::ThrowIndexOutOfRange(static_cast<long long>(id), t.names.size());
  return t.names[id];
}

void Animator::ParseStates() const {
  if (parsedFrom_ == states) return;  // both start empty, which parses to no states
  parsed_.clear();
  std::stringstream ss(states);
  std::string s;
  while (std::getline(ss, s, ','))
    if (!s.empty()) parsed_.push_back(IdOf(s));
  parsedFrom_ = states;
}

void Animator::OnCreate() {
  ParseStates();
  if (current_.empty()) Enter(defaultState.empty() && !parsed_.empty() ? parsed_.front() : IdOf(defaultState));
}

bool Animator::HasState(const std::string& state) const { return HasState(IdOf(state)); }

bool Animator::HasState(StateId state) const {
  // Parsing here rather than calling OnCreate: a lifecycle call must never run out of turn.
  ParseStates();
  if (state == kNoState) return false;
  for (StateId s : parsed_)
    if (s == state) return true;
  return false;
}

void Animator::Play(const std::string& state) { Play(IdOf(state)); }

void Animator::Play(StateId state) {
  if (!HasState(state))
    throw MissingError("animator on '" + gameObject().path() + "' has no state '" + NameOf(state) + "'");
  Enter(state);
  stateTime_ = 0;
}

void Animator::Enter(StateId id) {
  currentId_ = id;
  current_ = NameOf(id);
}

void Animator::OnUpdate() { stateTime_ += GameTime().deltaTime() * speed; }

}  // namespace bw
