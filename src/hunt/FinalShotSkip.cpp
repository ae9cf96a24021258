// Skipping the final bullet's flight. Depends on: Engine, Guard, Input, ClipAnimation,
// Physics, Collider.
#include "hunt/FinalShotSkip.h"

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

void FinalShotSkip::OnEnable() { skipped_ = false; }

namespace {
bool SkipPressed() {
  const InputState& in = InputState::Current();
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

bool FinalShotSkip::Skip() {
  if (skipped_) return false;
  auto* clip = gameObject().GetComponent<ClipAnimation>();
  if (!clip || !clip->isActiveAndEnabled()) return false;
  const Vec3 path = clip->toPosition - clip->fromPosition;
  const float length = glm::length(path);
  if (length < 1e-4f || clip->duration <= 0.0f) return false;
  const SceneObject* parent = gameObject().parent();
  const Vec3 dir = glm::normalize(parent ? parent->rotation() * path : path);
  // The first animal body along the flight; trees, ground and hit zones are looked past.
  Vec3 from = gameObject().position();
  float travelled = 0.0f;
  std::optional<float> body;
  for (int step = 0; step < 16 && travelled < searchDistance; ++step) {
    auto hit = Physics::Raycast(from, dir, searchDistance - travelled);
    if (!hit || !hit->collider) break;
    if (IsBody(*hit->collider)) {
      body = travelled + hit->distance;
      break;
    }
    travelled += hit->distance + 0.01f;
    from = hit->point + dir * 0.01f;
  }
  if (!body || *body <= margin) return false;
  const double done = clip->clipTime() / clip->duration;
  const double target = done + (*body - margin) / length;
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
