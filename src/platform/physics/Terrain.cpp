// Terrain heightfield, its collider and the level's active ground. Depends on: Collider,
// Heightfield, PhysicsSystem.
#include "platform/physics/Terrain.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/PhysicsSystem.h"

namespace bw {

// Turns the scene's figures into one cached heightfield and answers ground queries from it,
// shifting world x and z into the grid by the object's position. The collider shape points at that
// same field, so collisions and height queries start from the same samples. Enabling, disabling
// and destruction each notify the current PhysicsSystem, if there is one.
void Terrain::Register(TypeRegistry& r) {
  r.Add<Terrain>("Terrain")
      .Field("seed", &Terrain::seed)
      .Field("resolution", &Terrain::resolution)
      .Field("size", &Terrain::size)
      .Field("height", &Terrain::height)
      .Field("roughness", &Terrain::roughness);
  r.SetBase("Terrain", "Collider");
}

physics::HeightfieldDef Terrain::def() const {
  return physics::HeightfieldDef{static_cast<uint32_t>(seed), resolution, size, height, roughness};
}

const physics::Heightfield& Terrain::field() const {
  // Built once: changing seed, size or another figure after the first call does not alter the
  // field. If construction throws, field_ stays empty and the next call tries again.
  if (!field_) field_ = std::make_unique<physics::Heightfield>(def());
  return *field_;
}

float Terrain::HeightAt(float x, float z) const {
  const Vec3 o = gameObject().position();
  return o.y + field().HeightAt(x - o.x, z - o.z);
}

Vec3 Terrain::NormalAt(float x, float z) const {
  const Vec3 o = gameObject().position();
  return field().NormalAt(x - o.x, z - o.z);
}

bool Terrain::Covers(float x, float z) const {
  const Vec3 o = gameObject().position();
  const float half = 0.5f * field().Size();
  // Edges count as covered: with a field 256 wide and the object at x = 10, x may run from -118 to
  // 138.
  return std::fabs(x - o.x) <= half && std::fabs(z - o.z) <= half;
}

physics::ShapeDef Terrain::MakeShape() const { return physics::HeightfieldShape{&field()}; }

void Terrain::OnEnable() {
  // Listed as the ground before entering the world, so a figure the world refuses still leaves
  // the level something to stand on.
  if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->TerrainEnabled(*this);
  Collider::OnEnable();
}

void Terrain::OnDisable() {
  if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->TerrainDisabled(*this);
  Collider::OnDisable();
}

Terrain::~Terrain() {
  // Repeats the notice OnDisable may already have given, so the system must accept hearing of the
  // same terrain twice.
  if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->TerrainDisabled(*this);
}

Terrain* Terrain::Active() {
  PhysicsSystem* sys = PhysicsSystem::Current();
  return sys ? sys->ActiveTerrain() : nullptr;
}

}  // namespace bw
