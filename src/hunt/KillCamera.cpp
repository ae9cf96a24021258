// Framing the last animal at the end of the final flight. Depends on: ClipAnimation, Guard,
// Physics, Collider, FinalShotSkip (the body ahead of the flight).
#include "hunt/KillCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "hunt/FinalShotSkip.h"
#include "platform/engine/ClipAnimation.h"
#include "platform/engine/Guard.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeColliders.h"

namespace bw {

namespace {
const Vec3 kUp(0.0f, 1.0f, 0.0f);
// The longest edge of a stag's body box, the size `standoff` is set for.
constexpr float kStagLength = 2.1f;

Vec3 Level(const Vec3& v, const Vec3& fallback) {
  const Vec3 flat(v.x, 0.0f, v.z);
  const float len = glm::length(flat);
  return len < 1e-4f ? fallback : flat / len;
}

bool Within(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

// Whether a view at `eye` would see `centre` on `body`: nothing but the animal itself lies on
// the line between them. The line is walked from the body out, so a place under the ground is
// caught by the ground's surface.
bool SeesBody(const Vec3& eye, const Vec3& centre, const SceneObject& body) {
  const Vec3 line = eye - centre;
  const float length = glm::length(line);
  if (length < 1e-3f) return true;
  const Vec3 dir = line / length;
  Vec3 from = centre;
  float travelled = 0.0f;
  for (int step = 0; step < 8; ++step) {
    auto hit = Physics::Raycast(from, dir, length - travelled);
    if (!hit || !hit->collider) return true;
    if (!Within(&hit->collider->gameObject(), body)) return false;
    travelled += hit->distance + 0.01f;
    from = hit->point + dir * 0.01f;
  }
  return true;
}
}  // namespace

KillFrame FrameKill(const Vec3& centre, const Vec3& facing, const Vec3& shotDir, float standoff, float height,
                    const std::function<bool(const Vec3&)>& clear) {
  const Vec3 front = Level(facing, Vec3(0.0f, 0.0f, -1.0f));
  // Toward the shooter, along the ground; a shot from straight above counts as from the front.
  const Vec3 shooter = Level(-shotDir, front);
  const Vec3 right = glm::cross(front, kUp);
  // The animal's flanks, its back and the two back quarters. The best place sees the shot's
  // line from across (the bullet crosses the picture), on the far half from the shooter.
  const std::array<Vec3, 5> places = {right, -right, -front, glm::normalize(right - front), glm::normalize(-right - front)};
  KillFrame best;
  float bestScore = 1e9f;
  for (const Vec3& place : places) {
    const float towardShooter = glm::dot(place, shooter);
    if (towardShooter > 0.01f) continue;  // the shooter's side
    // A little further from the shooter, where that does not bring the view round in front.
    Vec3 away = place - 0.35f * shooter;
    if (glm::dot(away, front) > 0.0f) away -= glm::dot(away, front) * front;
    away = glm::normalize(away);
    const Vec3 eye = centre + away * standoff + kUp * height;
    float score = std::fabs(towardShooter);
    if (clear && !clear(eye)) score += 10.0f;
    if (score < bestScore) {
      bestScore = score;
      best.position = eye;
      best.rotation = LookRotation(centre - eye);
    }
  }
  return best;
}

void KillCamera::Register(TypeRegistry& r) {
  r.Add<KillCamera>("KillCamera")
      .Field("standoff", &KillCamera::standoff)
      .Field("height", &KillCamera::height)
      .Field("swingDistance", &KillCamera::swingDistance)
      .Field("searchDistance", &KillCamera::searchDistance);
}

void KillCamera::OnCreate() {
  trailPosition_ = gameObject().localPosition();
  trailRotation_ = gameObject().localRotation();
}

void KillCamera::OnEnable() {
  searched_ = false;
  target_.reset();
  gameObject().SetLocalPosition(trailPosition_);
  gameObject().SetLocalRotation(trailRotation_);
}

void KillCamera::FindTarget() {
  SceneObject* flying = gameObject().parent();
  if (!flying) return;
  const std::optional<Vec3> dir = FlightDirection(*flying);
  if (!dir) return;
  searched_ = true;
  const std::optional<BodyAhead> body = FirstBodyAhead(flying->position(), *dir, searchDistance);
  if (!body) return;
  SceneObject& animal = body->body->gameObject();
  target_ = animal;
  dir_ = *dir;
  impact_ = body->point;
  centre_ = body->body->ShapePosition();
  // A fox would be a speck at a stag's standoff, and a moose would not fit the picture.
  float size = 1.0f;
  if (auto* box = dynamic_cast<BoxCollider*>(body->body)) {
    Vec3 extent = box->size;
    for (const SceneObject* o = &animal; o; o = o->parent()) extent *= o->localScale();
    size = std::clamp(std::max(extent.y, extent.z) / kStagLength, 0.55f, 1.5f);
  }
  framedStandoff_ = standoff * size;
  framedHeight_ = height * size;
  frame_ = FrameKill(centre_, animal.forward(), dir_, framedStandoff_, framedHeight_,
                     [&](const Vec3& eye) { return SeesBody(eye, centre_, animal); });
}

void KillCamera::OnUpdate() {
  Guard("KillCamera.OnUpdate", [&] {
    SceneObject* flying = gameObject().parent();
    if (!flying) return;
    if (!searched_) FindTarget();
    if (!target_.alive()) return;
    // The flight is over once the impact stops it: the view then holds the framed place.
    auto* clip = flying->GetComponent<ClipAnimation>();
    const bool inFlight = clip && clip->isActiveAndEnabled();
    const float remaining = glm::dot(impact_ - flying->position(), dir_);
    float t = inFlight ? std::clamp(1.0f - remaining / std::max(0.01f, swingDistance), 0.0f, 1.0f) : 1.0f;
    t = t * t * (3.0f - 2.0f * t);
    const Vec3 trailEye = flying->position() + flying->rotation() * trailPosition_;
    const Quat trailLook = flying->rotation() * trailRotation_;
    const Vec3 eye = glm::mix(trailEye, frame_.position, t);
    gameObject().SetPosition(eye);
    gameObject().SetRotation(glm::slerp(trailLook, LookRotation(centre_ - eye), t));
  });
}

}  // namespace bw
