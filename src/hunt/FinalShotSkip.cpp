// Skipping the final bullet's flight. Depends on: Engine, Guard, Input, ClipAnimation,
// Physics, Collider.
#include "hunt/FinalShotSkip.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/engine/ClipAnimation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/Input.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace bw {

void FinalShotSkip::Register(TypeRegistry& r) {
  r.Add<FinalShotSkip>("FinalShotSkip")
      .Field("margin", &FinalShotSkip::margin)
      .Field("searchDistance", &FinalShotSkip::searchDistance)
      .Op("Skip", &FinalShotSkip::Skip);
}

// Re-arms the skip, so each time the component is enabled one successful skip is possible.
void FinalShotSkip::OnEnable() { skipped_ = false; }

namespace {
bool SkipPressed() {
  const InputState& in = InputState::Current();
  // A touch counts only in the frame it began, so a finger held from before does not skip.
  if (in.KeyPressed("Space") || in.MousePressed(MouseButton::Left)) return true;
  for (const TouchPoint& t : in.touches)
    if (t.began) return true;
  return false;
}

bool IsBody(const Collider& c) {
  for (const SceneObject* o = &c.gameObject(); o; o = o->parent())
    if (o->tag() == "Flesh") return o == &c.gameObject();
  return false;
}
}  // namespace

// Casts ray after ray, restarting just behind each collider that is not a body. `dir` must be of
// unit length, or the 0.01 step and `travelled` drift apart. A tree hit at 3.0 makes the next ray
// start at 3.01, and a body 2.0 further on is reported at 5.01. Gives up after 16 rays.
std::optional<BodyAhead> FirstBodyAhead(const Vec3& origin, const Vec3& dir, float maxDistance) {
  Vec3 from = origin;
  float travelled = 0.0f;
  for (int step = 0; step < 16 && travelled < maxDistance; ++step) {
    auto hit = Physics::Raycast(from, dir, maxDistance - travelled);
    if (!hit || !hit->collider) break;
    if (IsBody(*hit->collider)) return BodyAhead{hit->collider, travelled + hit->distance, hit->point};
    travelled += hit->distance + 0.01f;
    from = hit->point + dir * 0.01f;
  }
  return std::nullopt;
}

std::optional<Vec3> FlightDirection(const SceneObject& flying) {
  auto* clip = flying.GetComponent<ClipAnimation>();
  if (!clip || !clip->isActiveAndEnabled()) return std::nullopt;
  const Vec3 path = clip->toPosition - clip->fromPosition;
  // Keeps the normalize here and the divisions by length and duration in Skip away from zero.
  if (glm::length(path) < 1e-4f || clip->duration <= 0.0f) return std::nullopt;
  const SceneObject* parent = flying.parent();
  // The clip's positions are relative to the parent, so its rotation turns the path into world
  // space.
  return glm::normalize(parent ? parent->rotation() * path : path);
}

bool FinalShotSkip::Skip() {
  if (skipped_) return false;
  auto* clip = gameObject().GetComponent<ClipAnimation>();
  const std::optional<Vec3> dir = FlightDirection(gameObject());
  if (!clip || !dir) return false;
  const float length = glm::length(clip->toPosition - clip->fromPosition);
  const std::optional<BodyAhead> body = FirstBodyAhead(gameObject().position(), *dir, searchDistance);
  // Returning here leaves `skipped_` false, so a later press can try again.
  if (!body || body->distance <= margin) return false;
  const double done = clip->clipTime() / clip->duration;
  // Turns distance into a share of the clip, taking the flight as even in speed. With length 100,
  // duration 2, clip time 0.5, body at 40 and margin 5, 0.25 + 0.35 = 0.6 seeks to 1.2.
  const double target = done + (body->distance - margin) / length;
  clip->Seek(std::min(1.0, target) * clip->duration);
  skipped_ = true;
  return true;
}

void FinalShotSkip::OnUpdate() {
  Guard("FinalShotSkip.OnUpdate", [&] {
    if (!skipped_ && SkipPressed()) Skip();
  });
}

}  // namespace bw
