// The walking player. Depends on: Engine, Camera, Terrain, PhysicsSystem, PlayerInput.
#include "platform/kit/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/PlayerInput.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Terrain.h"

namespace bw::kit {

// Turns and walks the player from the shared PlayerInput. Each update applies the look first, so a
// step already follows the new heading, then fades the kick, moves, and passes the position
// through Constrain for bounds, obstacles and ground height. yaw_ and pitch_ hold the look, and
// ApplyLook writes them to the player and the camera, so a rotation set directly on either is
// overwritten at the next look change. SetLook and LookAt are the ways to turn the player from
// outside.
void FirstPersonController::Register(TypeRegistry& r) {
  r.Add<FirstPersonController>("FirstPersonController")
      .Field("cameraObject", &FirstPersonController::cameraObject)
      .Field("walkSpeed", &FirstPersonController::walkSpeed)
      .Field("lookSensitivity", &FirstPersonController::lookSensitivity)
      .Field("invertY", &FirstPersonController::invertY)
      .Field("radius", &FirstPersonController::radius)
      .Field("height", &FirstPersonController::height)
      .Field("minPitch", &FirstPersonController::minPitch)
      .Field("maxPitch", &FirstPersonController::maxPitch)
      .Field("boundsCenter", &FirstPersonController::boundsCenter)
      .Field("boundsRadius", &FirstPersonController::boundsRadius)
      .Field("boundsExtents", &FirstPersonController::boundsExtents)
      .Field("footstepInterval", &FirstPersonController::footstepInterval)
      .Field("footstepVolume", &FirstPersonController::footstepVolume);
}

SceneObject* FirstPersonController::CameraObject() const {
  if (SceneObject* o = cameraObject.get()) return o;
  for (const auto& ch : gameObject().children())
    if (ch->GetComponent<Camera>()) return ch.get();
  return nullptr;
}

void FirstPersonController::OnStart() {
  // A SetLook made before the start also sets lookRead_, so that look is kept rather than read
  // over.
  if (!lookRead_) {
    // Read from the forward axes: Euler triples read back are not unique (a yaw can come back
    // as 180, 180 - yaw, 180).
    const Vec3 f = Forward(gameObject().localRotation());
    // Yaw 0 faces -Z and grows to the left: a forward of (-1, 0, 0) gives atan2(1, 0), which is 90
    // degrees.
    yaw_ = glm::degrees(std::atan2(-f.x, -f.z));
    if (SceneObject* cam = CameraObject()) {
      const Vec3 cf = Forward(cam->localRotation());
      // Rounding can leave cf.y just outside -1 to 1, where asin returns NaN, hence the inner
      // clamp.
      pitch_ = std::clamp(glm::degrees(std::asin(std::clamp(cf.y, -1.0f, 1.0f))), minPitch, maxPitch);
    }
    lookRead_ = true;
  }
  // The base field of view is taken only while none is held, so starting again during a zoom does
  // not make the zoomed view the base.
  if (SceneObject* cam = CameraObject())
    if (auto* c = cam->GetComponent<Camera>(); c && baseFov_ <= 0.0f) baseFov_ = c->fieldOfView;
  PlaceAt(gameObject().position());
}

// Slows the look while zoomed by the ratio of the half-angle tangents, which is the ratio of the
// view sizes. From a base of 60 degrees to 30 it is 0.268 / 0.577, about 0.46. Without a camera or
// a base the look is unscaled.
float FirstPersonController::LookScale() const {
  SceneObject* cam = CameraObject();
  auto* c = cam ? cam->GetComponent<Camera>() : nullptr;
  if (!c || baseFov_ <= 0.0f || c->fieldOfView <= 0.0f) return 1.0f;
  // The cap keeps the half angle below 90 degrees, where the tangent has no finite value.
  const float now = std::tan(glm::radians(std::min(c->fieldOfView, 179.0f)) * 0.5f);
  const float base = std::tan(glm::radians(std::min(baseFov_, 179.0f)) * 0.5f);
  return base > 0.0f ? now / base : 1.0f;
}

void FirstPersonController::SetLook(float yawDeg, float pitchDeg) {
  yaw_ = std::fmod(yawDeg, 360.0f);
  pitch_ = std::clamp(pitchDeg, minPitch, maxPitch);
  lookRead_ = true;
  ApplyLook();
}

void FirstPersonController::ApplyLook() {
  gameObject().SetLocalEulerAngles(Vec3(0.0f, yaw_, 0.0f));
  // The kick is added only here and never stored in pitch_, so the view returns to the player's
  // own pitch as the kick fades.
  if (SceneObject* cam = CameraObject())
    cam->SetLocalEulerAngles(Vec3(std::clamp(pitch_ + kick_, minPitch, maxPitch), 0.0f, 0.0f));
}

void FirstPersonController::Kick(float degrees) {
  // Kicks add up to 6 degrees at most: 4 and then 4 gives 6. A negative kick counts as 0.
  kick_ = std::min(kick_ + std::max(degrees, 0.0f), 6.0f);
  ApplyLook();
}

void FirstPersonController::LookAt(const Vec3& target) {
  // The camera may sit off the turning axis, so its position depends on the yaw: a few rounds
  // settle it.
  for (int round = 0; round < 3; ++round) {
    SceneObject* cam = CameraObject();
    const Vec3 from = cam ? cam->position() : gameObject().position();
    Vec3 d = target - from;
    if (glm::length(d) < 1e-5f) return;
    // Into the space the player turns in (its parent's), where yaw is measured.
    if (SceneObject* parent = gameObject().parent()) d = glm::inverse(parent->rotation()) * d;
    d = glm::normalize(d);
    const float yawDeg = glm::degrees(std::atan2(-d.x, -d.z));
    const float pitchDeg = glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    SetLook(yawDeg, pitchDeg);
  }
}

// A bound of 0 is switched off; the box needs both its x and z extents. Circle and box share a
// centre, so the box clamp can only bring a point nearer to it and the circle still holds.
Vec3 FirstPersonController::ClampToBounds(Vec3 p) const {
  if (boundsRadius > 0.0f) {
    Vec3 off(p.x - boundsCenter.x, 0.0f, p.z - boundsCenter.z);
    const float d = glm::length(off);
    if (d > boundsRadius) {
      off *= boundsRadius / d;
      p.x = boundsCenter.x + off.x;
      p.z = boundsCenter.z + off.z;
    }
  }
  if (boundsExtents.x > 0.0f && boundsExtents.z > 0.0f) {
    p.x = std::clamp(p.x, boundsCenter.x - boundsExtents.x, boundsCenter.x + boundsExtents.x);
    p.z = std::clamp(p.z, boundsCenter.z - boundsExtents.z, boundsCenter.z + boundsExtents.z);
  }
  return p;
}

Vec3 FirstPersonController::Constrain(Vec3 p) const {
  p = ClampToBounds(p);
  Terrain* ground = Terrain::Active();
  if (ground) p.y = ground->HeightAt(p.x, p.z);
  if (PhysicsSystem* sys = PhysicsSystem::Current()) {
    physics::QueryFilter filter;
    // The height lookup already stands the player on the terrain, so the capsule is not tested
    // against it.
    filter.ignore_heightfields = true;
    filter.ignore_kinematic = true;
    // A capsule cannot be shorter than its two round ends together.
    const float h = std::max(height, 2.0f * radius);
    // The player's position is at the feet, so the capsule's centre lies half its height above:
    // 0.9 for a height of 1.8.
    const Vec3 centre(p.x, p.y + 0.5f * h, p.z);
    const Vec3 out = sys->world().ResolveCapsule(centre, radius, h, filter);
    // Only the sideways push is used, so an obstacle cannot lift the player or press them down.
    p.x = out.x;
    p.z = out.z;
    // The push never takes the player out of the level.
    p = ClampToBounds(p);
    // The push may have moved the player over higher or lower ground, so the height is read again.
    if (ground) p.y = ground->HeightAt(p.x, p.z);
  }
  return p;
}

void FirstPersonController::PlaceAt(const Vec3& p) { gameObject().SetPosition(Constrain(p)); }

void FirstPersonController::OnUpdate() {
  PlayerInput& in = PlayerInput::Current();
  if (in.lookDX != 0.0f || in.lookDY != 0.0f) {
    const float k = lookSensitivity * LookScale();
    SetLook(yaw_ - in.lookDX * k, pitch_ + (invertY ? -in.lookDY : in.lookDY) * k);
    // The movement is used up here, so a later update cannot turn by it again.
    in.lookDX = 0.0f;
    in.lookDY = 0.0f;
  }
  const float dt = static_cast<float>(GameTime().deltaTime());
  if (kick_ > 0.0f && dt > 0.0f) {
    // Exponential fading gives the same result at any frame rate: after 0.1 seconds about 30
    // percent is left. The cut to 0 below ends the otherwise endless tail.
    kick_ *= std::exp(-dt * 12.0f);
    if (kick_ < 0.01f) kick_ = 0.0f;
    ApplyLook();
  }
  Vec3 move(in.moveX, 0.0f, -in.moveY);  // forward is -Z
  // A diagonal of (1, 1) would walk 1.41 times too fast. Shorter input is kept, so a half-pushed
  // stick walks at half speed.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  Vec3 p = gameObject().position();
  if (dt > 0.0f && glm::length(move) > 0.0f) {
    // The player's own turn is yaw only, so its world rotation walks it level.
    Vec3 step = gameObject().rotation() * move;
    step.y = 0.0f;
    // Flattening can shorten the step when a parent is tilted, so it is normalized again and takes
    // its speed from the input alone.
    if (glm::length(step) > 1e-6f) p += glm::normalize(step) * (glm::length(move) * walkSpeed * dt);
  }
  // Runs without any input too, so a standing player is still pushed out of obstacles and kept on
  // the ground.
  gameObject().SetPosition(Constrain(p));
  Footsteps(in);
}

void FirstPersonController::Footsteps(const PlayerInput& in) {
  // Steps follow the walk the player asks for; a paused game (time scale 0) walks nowhere.
  const bool walking = (std::abs(in.moveX) > 0.1f || std::abs(in.moveY) > 0.1f) && GameTime().timeScale() > 0;
  const double now = GameTime().unscaledTime();
  // nextStep_ is kept when the walk stops, so tapping a key cannot make steps sound faster than
  // the interval. The clock is unscaled, so slow motion does not stretch the rhythm.
  if (!walking || footstepInterval <= 0.0f || now < nextStep_) return;
  AudioSource::PlayOneShot(audio::FootstepClipName(stepVariant_), footstepVolume);
  stepVariant_ = (stepVariant_ + 1) % audio::kFootstepVariants;
  nextStep_ = now + footstepInterval;
}

}  // namespace bw::kit
