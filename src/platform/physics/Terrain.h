// Terrain: the ground of a level as a seeded heightfield. It builds its Heightfield from the
// scene's figures and enters the physics world as a heightfield collider placed at its object
// (the grid's centre at height 0 sits at the object's position; the object is not turned or
// scaled). The walking player and the animals stand on HeightAt; the renderer draws from
// field(). Of several terrains, the one enabled last is the level's ground.
// Depends on: Collider, Heightfield.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/Heightfield.h"

namespace bw {

class Terrain : public Collider {
 public:
  static void Register(TypeRegistry& r);
  ~Terrain() override;

  // Scene data: the heightfield's recipe.
  int32_t seed = 1;
  int32_t resolution = 129;
  float size = 256.0f;
  float height = 20.0f;
  float roughness = 0.5f;

  physics::HeightfieldDef def() const;
  // The heightfield, built on first use from the fields above. Throws std::invalid_argument for
  // figures that describe no terrain.
  const physics::Heightfield& field() const;
  // World height of the ground below (x, z); outside the grid the edge height continues.
  float HeightAt(float x, float z) const;
  Vec3 NormalAt(float x, float z) const;
  // True when (x, z) lies over the grid.
  bool Covers(float x, float z) const;

  void OnEnable() override;
  void OnDisable() override;

  // The level's ground in the current engine, or nullptr.
  static Terrain* Active();

 protected:
  physics::ShapeDef MakeShape() const override;

 private:
  mutable std::unique_ptr<physics::Heightfield> field_;
};

}  // namespace bw
