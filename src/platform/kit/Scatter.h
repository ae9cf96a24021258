// Scatter: scene data that fills a ring around its object with many copies of one kind of
// model (forest, rocks, grass) on the level's Terrain. Placements are a pure function of the
// fields and the terrain, so every run and every machine sees the same forest. Trees and rocks
// get static colliders so the walking player cannot pass through them; the renderer draws the
// placements as instanced sets.
// Depends on: engine Component, physics (Terrain, shape colliders), KitRandom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {
class TypeRegistry;
class Terrain;
}  // namespace bw

namespace bw::kit {

struct ScatterInstance {
  Vec3 position{0.0f};  // world, on the ground
  float yaw = 0.0f;     // radians about +Y
  float scale = 1.0f;
  int variant = 0;      // which of the model's few variants (0..2)
  float shade = 1.0f;   // brightness jitter for the tint
  bool operator==(const ScatterInstance&) const = default;
};

class Scatter : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data.
  std::string model = "tree.conifer";  // "tree.conifer", "tree.broadleaf", "tree.mixed", "rock", "grass"
  int32_t count = 100;
  int32_t seed = 1;
  float innerRadius = 20.0f;  // the clearing around the object stays empty
  float outerRadius = 200.0f;
  float minScale = 0.8f;
  float maxScale = 1.3f;
  float maxSlope = 0.35f;     // 1 - normal.y above which nothing grows
  float colliderRadius = 0.0f;  // 0: no colliders (grass)
  float colliderHeight = 0.0f;  // > 0: an upright capsule (trunks); 0: a sphere (rocks)

  void OnCreate() override;

  // The placements, made on creation (empty before, or when no terrain was found).
  const std::vector<ScatterInstance>& instances() const { return instances_; }
  // Places copies on `terrain` (nullptr: flat ground at the object's height). Pure: the same
  // fields, centre and terrain give the same list.
  std::vector<ScatterInstance> Place(const Terrain* terrain) const;
  // The Terrain on an ancestor, on a sibling of this object or of an ancestor, or the level's
  // active ground; nullptr when there is none.
  const Terrain* FindTerrain() const;
  // Bumped whenever the placements are remade, so drawers can rebuild their copies.
  uint32_t version() const { return version_; }

 private:
  std::vector<ScatterInstance> instances_;
  uint32_t version_ = 0;
};

}  // namespace bw::kit
