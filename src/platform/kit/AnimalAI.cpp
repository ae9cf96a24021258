// Animal behaviour. Depends on: Engine, Animator, Terrain, FirstPersonController.
#include "platform/kit/AnimalAI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/physics/Terrain.h"

namespace bw::kit {

namespace {
// Drives an animal through four states that share one countdown, which Enter resets at each
// change. OnUpdate lowers the timers, looks for the player and lets the current state choose a
// direction; Step then moves the animal, holding it in its circle and on the ground. HearShot and
// OnHurt break in from outside by setting the threat point and entering Flee directly. Distances
// are taken on the level plane, so a difference in height does not count.
Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Flat(a - b)); }
constexpr float kFlinchSeconds = 0.25f;
constexpr float kPlayerSearchSeconds = 1.0f;
}  // namespace

void AnimalAI::Register(TypeRegistry& r) {
  r.Add<AnimalAI>("AnimalAI")
      .Field("seed", &AnimalAI::seed)
      .Field("walkSpeed", &AnimalAI::walkSpeed)
      .Field("runSpeed", &AnimalAI::runSpeed)
      .Field("wariness", &AnimalAI::wariness)
      .Field("noticeDistance", &AnimalAI::noticeDistance)
      .Field("roamRadius", &AnimalAI::roamRadius)
      .Field("useStartAsHome", &AnimalAI::useStartAsHome)
      .Field("home", &AnimalAI::home)
      .Field("player", &AnimalAI::player)
      .Field("animator", &AnimalAI::animator);
}

void AnimalAI::OnStart() {
  // Seeded once, so a second start carries on the random sequence instead of repeating it.
  if (!seeded_) {
    rng_.Seed(static_cast<uint32_t>(seed));
    seeded_ = true;
  }
  if (useStartAsHome) home = gameObject().position();
  Enter(State::Graze, rng_.Range(1.0f, 4.0f));
}

Animator* AnimalAI::ModelAnimator() {
  if (Animator* a = animator.get()) return a;
  if (gameObject().childCount() > 0)
    if (Animator* a = gameObject().child(0).GetComponent<Animator>()) return a;
  return gameObject().GetComponent<Animator>();
}

// An assigned player is taken as it is, even when inactive. A found one is kept only while active;
// after that the enabled controller with the highest sequence number wins.
SceneObject* AnimalAI::Player() {
  if (SceneObject* p = player.get()) return p;
  SceneObject* p = foundPlayer_.get();
  if (p && p->activeInHierarchy()) return p;
  // Without a player the search repeats at most once a second.
  if (playerSearch_ > 0.0f) return nullptr;
  // Set before the search, so that a search which finds nobody also starts the wait. OnUpdate
  // counts it down in game time, so a paused game does not shorten it.
  playerSearch_ = kPlayerSearchSeconds;
  foundPlayer_.reset();
  FirstPersonController* best = nullptr;
  for (Component* c : engine().CreatedOf<FirstPersonController>())
    if (auto* f = static_cast<FirstPersonController*>(c); f->isActiveAndEnabled() && !f->gameObject().destroyPending())
      if (!best || f->sequence() > best->sequence()) best = f;
  if (best) foundPlayer_ = &best->gameObject();
  return best ? &best->gameObject() : nullptr;
}

void AnimalAI::PlayFor(State s) {
  Animator* a = ModelAnimator();
  if (!a) return;
  static const Animator::StateId kWalk = Animator::IdOf("Walk"), kRun = Animator::IdOf("Run"),
                                 kIdle = Animator::IdOf("Idle");
  const Animator::StateId id = s == State::Wander ? kWalk : s == State::Flee ? kRun : kIdle;
  // A model without the wanted state keeps playing what it has, and a state already playing is not
  // started again.
  if (a->stateId() != id && a->HasState(id)) a->Play(id);
}

void AnimalAI::Enter(State s, float duration) {
  state_ = s;
  timer_ = duration;
  PlayFor(s);
}

Vec3 AnimalAI::RandomPointAtHome() {
  const float angle = rng_.Range(0.0f, 6.2831853f);
  // The square root spreads the points evenly over the circle's area. A draw of 0.25 gives half
  // the radius, and that inner circle holds a quarter of the area.
  const float dist = std::sqrt(rng_.Unit()) * roamRadius;
  return home + Vec3(std::cos(angle) * dist, 0.0f, std::sin(angle) * dist);
}

void AnimalAI::HearShot(const Vec3& from) {
  if (!isActiveAndEnabled()) return;
  threat_ = from;
  Enter(State::Flee, 4.0f + 4.0f * wariness);
}

void AnimalAI::OnHurt() {
  flinch_ = kFlinchSeconds;
  SceneObject* p = Player();
  // With no player to run from, the threat is put one unit behind the animal, so it bolts straight
  // ahead.
  threat_ = p ? p->position() : gameObject().position() - gameObject().forward();
  Enter(State::Flee, 5.0f + 4.0f * wariness);
}

// This alone does not hold the animal: with the timer at 0 the next update would send it
// wandering. The death handling therefore disables the component straight afterwards.
void AnimalAI::Stop() {
  state_ = State::Graze;
  timer_ = 0.0f;
  PlayFor(State::Graze);
}

void AnimalAI::Step(const Vec3& dir, float speed, float dt) {
  Vec3 d = Flat(dir);
  const float len = glm::length(d);
  if (len < 1e-5f || speed <= 0.0f) return;
  d /= len;
  Vec3 p = gameObject().position() + d * (speed * dt);
  // Held inside the roam circle: at its edge the animal slides along it.
  Vec3 off = Flat(p - home);
  const float r = glm::length(off);
  // An offset of 50 with a radius of 40 is scaled by 0.8, back onto the edge.
  if (r > roamRadius && r > 0.0f) p = Vec3(home.x, p.y, home.z) + off * (roamRadius / r);
  if (Terrain* ground = Terrain::Active()) p.y = ground->HeightAt(p.x, p.z);
  // Facing follows the move that is left after the circle has held it, so an animal sliding along
  // the edge looks along it.
  const Vec3 moved = Flat(p - gameObject().position());
  gameObject().SetPosition(p);
  if (glm::length(moved) > 1e-5f) gameObject().SetRotation(LookRotation(moved));
}

void AnimalAI::OnUpdate() {
  const float dt = static_cast<float>(GameTime().deltaTime());
  if (dt <= 0.0f) return;
  timer_ -= dt;
  playerSearch_ -= dt;
  const Vec3 pos = gameObject().position();
  SceneObject* p = Player();
  // A noticeDistance of 40 and a wariness of 0.5 give 20 units; at wariness 0 the player is not
  // noticed at all.
  const float notice = noticeDistance * std::clamp(wariness, 0.0f, 1.0f);
  // The huge distance stands for no player, so every nearness test below fails and p is not read
  // through null in the first case.
  const float playerDist = p ? FlatDistance(p->position(), pos) : 1e30f;

  switch (state_) {
    case State::Graze:
    case State::Wander:
      if (playerDist < notice) {
        threat_ = p->position();
        Enter(State::Alert, 0.5f + 2.0f * (1.0f - wariness));
        break;
      }
      if (state_ == State::Graze) {
        if (timer_ <= 0.0f) {
          target_ = RandomPointAtHome();
          Enter(State::Wander, 6.0f + 10.0f * rng_.Unit());
        }
      } else {
        const Vec3 to = target_ - pos;
        if (FlatDistance(target_, pos) < 0.5f || timer_ <= 0.0f) Enter(State::Graze, rng_.Range(2.0f, 6.0f));
        else Step(to, walkSpeed, dt);
      }
      break;
    case State::Alert:
      if (p) threat_ = p->position();
      if (FlatDistance(threat_, pos) > 1e-3f) gameObject().SetRotation(LookRotation(Flat(threat_ - pos)));
      // With a notice distance of 20, a player within 12 units starts the flight at once. Between
      // 12 and 20 the animal waits for the timer to run out, and beyond 20 it calms down again.
      if (playerDist < 0.6f * notice || (timer_ <= 0.0f && playerDist < notice)) Enter(State::Flee, 4.0f + 4.0f * wariness);
      else if (timer_ <= 0.0f) Enter(State::Graze, rng_.Range(1.0f, 3.0f));
      break;
    case State::Flee: {
      // The animal stands for the flinch while timer_ runs on, so the flinch is part of the flight
      // time.
      if (flinch_ > 0.0f) {
        flinch_ -= dt;
        break;
      }
      Vec3 away = Flat(pos - threat_);
      if (glm::length(away) < 1e-3f) away = gameObject().forward();
      away = glm::normalize(away);
      // Near the edge of its range the animal turns back in rather than pressing outwards.
      const Vec3 toHome = Flat(home - pos);
      const float fromHome = glm::length(toHome);
      // The pull home grows from 0 at 80 percent of the radius: at 36 of 40 units it is (0.9 -
      // 0.8) * 5 = 0.5. Step normalizes the sum, so this bends the course without changing the
      // speed.
      if (fromHome > 0.8f * roamRadius && fromHome > 0.0f) away = away + (toHome / fromHome) * ((fromHome / roamRadius - 0.8f) * 5.0f);
      Step(away, runSpeed, dt);
      if (timer_ <= 0.0f) Enter(State::Graze, rng_.Range(2.0f, 5.0f));
      break;
    }
  }
}

}  // namespace bw::kit
