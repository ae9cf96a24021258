// FirstPersonController: the walking player. It turns the player about Y (yaw) and its camera
// child about X (pitch) from the look input (slower as the camera zooms in), walks on the level's terrain at its height, is
// pushed out of trees and rocks (static colliders; the ground and moving things do not block)
// and stays inside the level's bounds: a circle when boundsRadius > 0, a box when
// boundsExtents has positive x and z, both when both are set. While the player asks to walk it
// plays footsteps (one-shots through AudioSource) every footstepInterval seconds of real time.
// Depends on: engine Component, physics (Terrain, PhysicsSystem), PlayerInput, AudioSource.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace bw {
class TypeRegistry;
class Terrain;
}  // namespace bw

namespace bw::kit {

struct PlayerInput;

class FirstPersonController : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data.
  ObjectRef cameraObject;  // the pitching child; unassigned: the first child with a Camera
  float walkSpeed = 4.0f;  // metres per second of scaled time
  float lookSensitivity = 1.0f;
  // Moving the mouse (or a finger) up looks down instead.
  bool invertY = false;
  float radius = 0.4f;
  float height = 1.8f;
  float minPitch = -80.0f;
  float maxPitch = 80.0f;
  Vec3 boundsCenter{0.0f};
  float boundsRadius = 0.0f;
  Vec3 boundsExtents{0.0f};  // half sizes along x and z
  float footstepInterval = 0.5f;  // seconds of real time between steps while walking; 0: silent
  float footstepVolume = 0.5f;

  void OnStart() override;
  void OnUpdate() override;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Sets the look (degrees); pitch is held inside its limits.
  void SetLook(float yawDeg, float pitchDeg);
  // Turns player and camera so that the camera's centre points at `target` (world).
  void LookAt(const Vec3& target);
  // Puts the player at (x, z) of `p`, on the ground and inside the bounds.
  void PlaceAt(const Vec3& p);
  // How much the look input is scaled for the camera's field of view now: 1 at the field of
  // view the camera started with, smaller through a scope (tan of the half angles), so a hand
  // movement moves the picture on screen alike at every zoom.
  float LookScale() const;
  // A shot's kick: the view climbs by `degrees` at once and settles back within about a
  // quarter of a second; the aim the player set (pitch()) is not changed.
  void Kick(float degrees);
  float kickPitch() const { return kick_; }
  // The camera child (nullptr when there is none).
  SceneObject* CameraObject() const;

 private:
  Vec3 Constrain(Vec3 p) const;
  Vec3 ClampToBounds(Vec3 p) const;
  void ApplyLook();
  void Footsteps(const PlayerInput& in);
  double nextStep_ = 0;
  int stepVariant_ = 0;
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  bool lookRead_ = false;
  float kick_ = 0.0f;
  float baseFov_ = 0.0f;  // the camera's field of view at start, the unscaled look
};

}  // namespace bw::kit
