// What the renderer draws, as scene data: cameras, the sun, the sky and fog, and procedural
// models. These components hold no GPU state, so scenes load and run the same headless; the
// renderer reads them each frame.
// Depends on: Component, Math.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {

class TypeRegistry;

// A perspective camera looking along its object's forward (-Z). Of the cameras whose objects are
// active and which are enabled, the one with the highest `depth` renders.
class Camera : public Component {
 public:
  static void Register(TypeRegistry& r);
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1500.0f;
  int32_t depth = 0;
};

// The directional sun light. In a scene with an Environment the sun's path and colour follow
// the environment's time of day and weather, and only `intensity` scales it; without one, the
// light shines along its object's forward with the colours below.
class Light : public Component {
 public:
  static void Register(TypeRegistry& r);
  Vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  Vec3 ambient{0.35f, 0.4f, 0.45f};
};

// The weather of a level: a matching sky, and falling rain or snow around the camera.
enum class WeatherKind { Clear, Overcast, Dusk, Snow, Rain };

// Weather, time of day and fog of a scene or level. The newest active one wins. Scene files
// name the weather "clear", "overcast", "dusk", "snow" or "rain"; any other name is a load error.
// Together with `timeOfDay` it sets the sun's direction and colour, the sky and the fog colour:
// a low golden sun in the morning and evening, a high white one at noon, grey flat light under
// cloud. `fogStart` and `fogEnd` are the clear-air view; cloud, rain and snow shorten it. A
// level's weather sound is an AudioSource on the same object.
class Environment : public Component {
 public:
  static void Register(TypeRegistry& r);
  float fogStart = 120.0f;
  float fogEnd = 700.0f;
  WeatherKind weather = WeatherKind::Clear;
  // Local solar time in hours (5 is sunrise, 13 noon, 21 sunset); values outside 0..24 are a
  // load error.
  float timeOfDay = 13.0f;
  // How far up the ground's relief lakes fill its hollows, as a share (0 for no lakes, at most
  // 1). Lakes are only drawn: a level whose start lies in a hollow keeps them out with 0.
  float lakeFill = 0.12f;
};

// One procedural model drawn at its object's transform: "animal.deer", "rifle.3", "bullet",
// "blood", "tree.conifer", "rock", ... The renderer's model table (render/ModelTable.h) gives
// the names.
class ModelRenderer : public Component {
 public:
  static void Register(TypeRegistry& r);
  std::string model;
  Vec3 tint{1.0f};
  int32_t seed = 0;
  // Draw in front of everything else (the first-person rifle), with its own depth range.
  bool viewModel = false;
  // How big the muzzle flash at a rifle's muzzle burns now: 0 for none, 1 at the instant of a
  // shot (the game fades it). Models without a muzzle ignore it.
  float muzzleFlash = 0.0f;

  // The renderer's id for `model`, kept here so each object's name is looked up once:
  // `resolve(model)` runs on the first call and again only after `model` changed.
  template <class F>
  int32_t ModelIndex(F&& resolve) const {
    if (!resolved_ || resolvedName_ != model) {
      resolvedIndex_ = resolve(model);
      resolvedName_ = model;
      resolved_ = true;
    }
    return resolvedIndex_;
  }

 private:
  mutable bool resolved_ = false;
  mutable std::string resolvedName_;
  mutable int32_t resolvedIndex_ = -1;
};

// One copy of an instanced model (a tree of a forest, a rock, a tuft of grass).
struct ModelInstance {
  Vec3 position{0.0f};  // world, on the ground
  float yaw = 0.0f;     // radians about +Y
  float scale = 1.0f;
  int variant = 0;      // which of the model's few variants (0..2)
  float shade = 1.0f;   // brightness jitter for the tint
  bool operator==(const ModelInstance&) const = default;
};

// Many copies of one kind of model, handed to the renderer as data: it draws them as
// instanced sets and knows nothing of how they were placed (kit::Scatter places them).
class InstancedModels : public Component {
 public:
  std::string model;  // a scattered kind of the renderer's model table: "tree.mixed", "rock", ...
  int32_t seed = 1;   // varies the copies' meshes
  const std::vector<ModelInstance>& instances() const { return instances_; }

 protected:
  std::vector<ModelInstance> instances_;
};

// Where a creature was struck and where it bled, handed to the renderer as data: a mark on the
// coat and a spray for each wound, drops along the trail, a pool once it has fallen. The kit's
// CreatureDamage keeps these records; the renderer knows nothing of damage.
class BloodMarks : public Component {
 public:
  struct Wound {
    Vec3 local{0.0f};    // where it struck, in this object's own frame
    Vec3 outward{0.0f};  // the struck surface's outward normal, world
    double time = 0.0;   // game time of the hit
  };
  const std::vector<Wound>& wounds() const { return wounds_; }
  // World points on the ground where blood has dropped, oldest first.
  const std::vector<Vec3>& bloodTrail() const { return trail_; }
  // True once the creature has fallen (its last wound was the killing one).
  bool fallen() const { return fallen_; }

 protected:
  std::vector<Wound> wounds_;
  std::vector<Vec3> trail_;
  bool fallen_ = false;
};

}  // namespace bw
