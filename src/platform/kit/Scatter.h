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
#include "platform/engine/Rendering.h"

namespace bw {
class TypeRegistry;
class Terrain;
}  // namespace bw

namespace bw::kit {

using ScatterInstance = ModelInstance;

// The placements are handed to the renderer as InstancedModels data.
class Scatter : public InstancedModels {
 public:
  static void Register(TypeRegistry& r);
  Scatter() { model = "tree.conifer"; }

  // Scene data (besides `model`: "tree.conifer", "tree.broadleaf", "tree.mixed", "rock",
  // "grass", and `seed`).
  int32_t count = 100;
  float innerRadius = 20.0f;  // the clearing around the object stays empty
  float outerRadius = 200.0f;
  float minScale = 0.8f;
  float maxScale = 1.3f;
  float maxSlope = 0.35f;     // 1 - normal.y above which nothing grows
  float colliderRadius = 0.0f;  // 0: no colliders (grass)
  float colliderHeight = 0.0f;  // > 0: an upright capsule (trunks); 0: a sphere (rocks)

  void OnCreate() override;

  // The placements (instances()) are made on creation: empty before, or when no terrain was found.
  // Places copies on `terrain` (nullptr: flat ground at the object's height). Pure: the same
  // fields, centre and terrain give the same list.
  std::vector<ScatterInstance> Place(const Terrain* terrain) const;
  // The Terrain on an ancestor, on a sibling of this object or of an ancestor, or the level's
  // active ground; nullptr when there is none.
  const Terrain* FindTerrain() const;
  // Bumped whenever the placements are remade, so drawers can rebuild their copies.
  uint32_t version() const { return version_; }

 private:
  uint32_t version_ = 0;
};

}  // namespace bw::kit
