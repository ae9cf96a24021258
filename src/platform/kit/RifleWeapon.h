// RifleWeapon: one rifle of the catalogue (`rifleIndex`), held by the walking player. Firing
// casts a ray from the centre of the first-person camera (`fpsCamera`, else the active camera)
// through the physics world and applies the rifle's damage through the kit's hit routine; shots
// are spaced by the fire interval, the magazine empties and reloads by itself. Each shot plays
// the object's AudioSource (without one, its class's shot clip as a one-shot), each reload the
// reload clip; each shot alerts the animals within alertRadius and places
// `shotMarker` at the camera, facing the hit point (or along the shot on a miss).
//
// Zoom: a press of the zoom control toggles the zoomed flag, except while reloading; the camera
// takes the rifle's zoom field of view, and OnZoomToggled(zoomedIn) is called at that toggle and
// only there. Reloading drops the zoom on its own (flag cleared, field of view restored) and
// reports that drop through OnZoomDropped(), so whatever shows the scope can follow it.
//
// Put the weapon on an object that stays active while scoped: a game that hides the rifle's
// model while scoped should hide a child holding the model, not the weapon's object.
// Depends on: engine Camera and Component, AudioSource, RifleCatalog, Shot, AnimalAI,
// WeaponSway, PlayerInput.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/kit/RifleCatalog.h"
#include "platform/kit/Shot.h"

namespace bw {
class TypeRegistry;
class Camera;
}  // namespace bw

namespace bw::kit {

class RifleWeapon : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data.
  int32_t rifleIndex = 0;
  ObjectRef shotMarker;
  ObjectRef fpsCamera;
  float alertRadius = 150.0f;

  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;

  // Throws std::out_of_range for a rifleIndex outside the catalogue.
  const RifleDef& rifle() const;
  // Fires one shot when the rifle is ready; returns whether it fired. A fault of the damage
  // routine's hook travels out of here, after the shot's own bookkeeping is done.
  bool Fire();
  // One press of the zoom control.
  void PressZoom();
  // Starts a reload when the magazine is not full.
  void Reload();

  bool ready();
  bool reloading();
  bool zoomed() const { return zoomed_; }
  int32_t rounds() const { return rounds_; }
  // What the last shot hit, if anything.
  const std::optional<RaycastHit>& lastHit() const { return lastHit_; }
  ShotOutcome lastOutcome() const { return lastOutcome_; }
  // Shots fired since the rifle was made; a change tells a display that a new shot went off.
  int32_t shotsFired() const { return shotsFired_; }
  // The body part the last shot hit on a living creature ("head", "heart", "body", "legs"; a
  // hit on the creature's own collider is "body"), empty for a miss or scenery.
  const std::string& lastZone() const { return lastZone_; }
  // Whether the last shot killed the creature it hit.
  bool lastKilled() const { return lastKilled_; }
  // How far the running reload has come, 0..1; 1 when not reloading.
  float reloadProgress();

  // The camera shots leave from, or nullptr.
  Camera* ShotCamera() const;
  // The enabled rifle on an active object (the newest when there are several), or nullptr.
  static RifleWeapon* Current();

 protected:
  // The game's extension point: the zoom control just toggled the zoom.
  virtual void OnZoomToggled(bool zoomedIn) { (void)zoomedIn; }
  // The kit's own path cleared the zoom (a reload): the view is back at its normal field of view.
  virtual void OnZoomDropped() {}

 private:
  void Tick();
  void SetZoom(bool on);
  void Kick(const RifleDef& def);
  void AlertAnimals(const Vec3& from);

  int32_t rounds_ = -1;  // -1 until the first magazine is loaded
  double nextShot_ = 0;
  double reloadDone_ = 0;
  bool reloading_ = false;
  bool zoomed_ = false;
  float normalFov_ = 60.0f;
  std::optional<RaycastHit> lastHit_;
  ShotOutcome lastOutcome_ = ShotOutcome::Miss;
  int32_t shotsFired_ = 0;
  std::string lastZone_;
  bool lastKilled_ = false;
};

}  // namespace bw::kit
