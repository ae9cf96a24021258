// The first-person rifle. Depends on: Engine, Camera, AudioSource, RifleCatalog, Shot,
// AnimalAI, WeaponSway, PlayerInput.
#include "platform/kit/RifleWeapon.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/AnimalAI.h"
#include "platform/kit/CreatureDamage.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/HitZone.h"
#include "platform/kit/PlayerInput.h"
#include "platform/kit/WeaponSway.h"
#include "platform/physics/Collider.h"

namespace bw::kit {

namespace {
audio::RifleClass SoundClass(RifleClass c) {
  switch (c) {
    case RifleClass::Light: return audio::RifleClass::Light;
    case RifleClass::Medium: return audio::RifleClass::Medium;
    case RifleClass::Heavy: return audio::RifleClass::Heavy;
  }
  return audio::RifleClass::Medium;
}
}  // namespace

void RifleWeapon::Register(TypeRegistry& r) {
  r.Add<RifleWeapon>("RifleWeapon")
      .Field("rifleIndex", &RifleWeapon::rifleIndex)
      .Field("shotMarker", &RifleWeapon::shotMarker)
      .Field("fpsCamera", &RifleWeapon::fpsCamera)
      .Field("alertRadius", &RifleWeapon::alertRadius)
      .Op("Fire", &RifleWeapon::Fire)
      .Op("PressZoom", &RifleWeapon::PressZoom)
      .Op("Reload", &RifleWeapon::Reload);
}

const RifleDef& RifleWeapon::rifle() const { return Rifle(rifleIndex); }

void RifleWeapon::OnStart() {
  if (rounds_ < 0) rounds_ = rifle().magazine;
}

void RifleWeapon::OnEnable() {
  // The holder's sway follows whichever rifle is in hand.
  for (SceneObject* o = &gameObject(); o; o = o->parent())
    if (auto* sway = o->GetComponent<WeaponSway>()) {
      // The holder drifts amount * 40 degrees; the catalogue gives the drift in degrees.
      sway->amount = rifle().swayAmount / 40.0f;
      break;
    }
}

Camera* RifleWeapon::ShotCamera() const {
  if (SceneObject* o = fpsCamera.get()) return o->GetComponent<Camera>();
  Camera* best = nullptr;
  for (Component* c : engine().CreatedOf<Camera>())
    if (auto* cam = static_cast<Camera*>(c); cam->isActiveAndEnabled() && !cam->gameObject().destroyPending())
      if (!best || cam->depth > best->depth || (cam->depth == best->depth && cam->sequence() > best->sequence())) best = cam;
  return best;
}

RifleWeapon* RifleWeapon::Current() {
  RifleWeapon* best = nullptr;
  for (Component* c : engine().CreatedOf<RifleWeapon>())
    if (auto* w = static_cast<RifleWeapon*>(c); w->isActiveAndEnabled() && !w->gameObject().destroyPending())
      if (!best || w->sequence() > best->sequence()) best = w;
  return best;
}

void RifleWeapon::Tick() {
  if (rounds_ < 0) rounds_ = rifle().magazine;
  if (reloading_ && GameTime().time() >= reloadDone_) {
    reloading_ = false;
    rounds_ = rifle().magazine;
  }
}

float RifleWeapon::reloadProgress() {
  Tick();
  if (!reloading_) return 1.0f;
  const double total = rifle().reloadTime;
  if (total <= 0.0) return 1.0f;
  const double left = reloadDone_ - GameTime().time();
  return static_cast<float>(std::clamp(1.0 - left / total, 0.0, 1.0));
}

bool RifleWeapon::reloading() {
  Tick();
  return reloading_;
}

bool RifleWeapon::ready() {
  Tick();
  return !reloading_ && rounds_ > 0 && GameTime().time() >= nextShot_;
}

void RifleWeapon::SetZoom(bool on) {
  zoomed_ = on;
  Camera* cam = ShotCamera();
  if (!cam) return;
  if (on) {
    normalFov_ = cam->fieldOfView;
    cam->fieldOfView = rifle().zoomFov;
  } else {
    cam->fieldOfView = normalFov_;
  }
}

void RifleWeapon::PressZoom() {
  if (reloading()) return;
  SetZoom(!zoomed_);
  OnZoomToggled(zoomed_);
}

void RifleWeapon::Reload() {
  Tick();
  if (reloading_ || rounds_ >= rifle().magazine) return;
  reloading_ = true;
  reloadDone_ = GameTime().time() + rifle().reloadTime;
  AudioSource::PlayOneShot(std::string(audio::clip::kReload), 0.8f);
  // The scope comes off for the reload; this is the kit's own doing, not a press, and it is
  // reported as such so a scope picture never stays up over an unmagnified view.
  if (zoomed_) {
    SetZoom(false);
    OnZoomDropped();
  }
}

void RifleWeapon::AlertAnimals(const Vec3& from) {
  const float r2 = alertRadius * alertRadius;
  // A copy: a handler that hears the shot may create components, which would grow the list.
  const std::vector<Component*> animals = engine().CreatedOf<AnimalAI>();
  for (Component* c : animals)
    if (auto* ai = static_cast<AnimalAI*>(c); ai->isActiveAndEnabled()) {
      const Vec3 d = ai->gameObject().position() - from;
      if (glm::dot(d, d) <= r2) ai->HearShot(from);
    }
}

bool RifleWeapon::Fire() {
  if (!ready()) return false;
  const RifleDef& def = rifle();
  Camera* cam = ShotCamera();
  if (!cam) return false;
  // Everything the shot does besides the damage happens first: a fault in the damage routine's
  // hook must not leave the rifle loaded forever or the marker behind.
  --rounds_;
  nextShot_ = GameTime().time() + def.fireInterval;
  const Vec3 origin = cam->gameObject().position();
  const Vec3 dir = cam->gameObject().forward();
  lastHit_ = CastShot(origin, dir, def.range);
  lastOutcome_ = lastHit_ ? ShotOutcome::Scenery : ShotOutcome::Miss;
  if (SceneObject* marker = shotMarker.get()) {
    marker->SetPosition(origin);
    marker->SetRotation(LookRotation(lastHit_ ? lastHit_->point - origin : dir));
  }
  // A rifle whose object carries an AudioSource plays that; any other sounds its class's shot.
  if (auto* sound = gameObject().GetComponent<AudioSource>()) sound->Play();
  else AudioSource::PlayOneShot(std::string(audio::RifleShotClipName(SoundClass(def.cls))));
  AlertAnimals(origin);
  ++shotsFired_;
  lastZone_.clear();
  lastKilled_ = false;
  Kick(def);
  if (rounds_ == 0) Reload();
  if (!lastHit_) return true;
  // What the shot reached, read before the damage: a kill may start tearing the creature down.
  CreatureDamage* target = nullptr;
  if (lastHit_->collider) {
    if (auto* zone = lastHit_->collider->gameObject().GetComponent<HitZone>()) {
      target = zone->creature();
      if (target && target->alive()) lastZone_ = zone->zone;
    } else if ((target = CreatureOf(*lastHit_->collider)) != nullptr && target->alive()) {
      lastZone_ = "body";
    }
  }
  const bool wasAlive = target && target->alive();
  lastOutcome_ = ApplyShotHit(*lastHit_, def.damage);
  lastKilled_ = wasAlive && !target->alive();
  return true;
}

void RifleWeapon::Kick(const RifleDef& def) {
  // Heavier rifles kick harder; the view climbs a little and settles back.
  const float strength = def.cls == RifleClass::Heavy ? 1.6f : def.cls == RifleClass::Medium ? 1.25f : 1.0f;
  for (SceneObject* o = &gameObject(); o; o = o->parent()) {
    if (auto* sway = o->GetComponent<WeaponSway>(); sway && sway->isActiveAndEnabled()) sway->Kick(strength);
    if (auto* walker = o->GetComponent<FirstPersonController>()) {
      walker->Kick(1.2f * strength);
      break;
    }
  }
}

void RifleWeapon::OnUpdate() {
  Tick();
  PlayerInput& in = PlayerInput::Current();
  if (in.TakeZoom()) PressZoom();
  if (in.TakeFire()) Fire();
}

}  // namespace bw::kit
