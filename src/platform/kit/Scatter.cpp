// Scatter: seeded placement on the terrain and the static colliders of trees and rocks.
// Depends on: engine, physics Terrain and shape colliders, KitRandom.
#include "platform/kit/Scatter.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/KitRandom.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/physics/Terrain.h"

namespace bw::kit {

void Scatter::Register(TypeRegistry& r) {
  r.Add<Scatter>("Scatter")
      .Field("model", static_cast<std::string Scatter::*>(&Scatter::model))
      .Field("count", &Scatter::count)
      .Field("seed", static_cast<int32_t Scatter::*>(&Scatter::seed))
      .Field("innerRadius", &Scatter::innerRadius)
      .Field("outerRadius", &Scatter::outerRadius)
      .Field("minScale", &Scatter::minScale)
      .Field("maxScale", &Scatter::maxScale)
      .Field("maxSlope", &Scatter::maxSlope)
      .Field("colliderRadius", &Scatter::colliderRadius)
      .Field("colliderHeight", &Scatter::colliderHeight);
}

const Terrain* Scatter::FindTerrain() const {
  for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
    if (const auto* t = o->GetComponent<Terrain>()) return t;
    if (const SceneObject* p = o->parent()) {
      for (const auto& sibling : p->children())
        if (const auto* t = sibling->GetComponent<Terrain>()) return t;
    }
  }
  return Terrain::Active();
}

std::vector<ScatterInstance> Scatter::Place(const Terrain* terrain) const {
  std::vector<ScatterInstance> out;
  if (count <= 0 || outerRadius <= innerRadius || outerRadius <= 0.0f) return out;
  out.reserve(static_cast<std::size_t>(count));
  KitRandom rng(static_cast<uint32_t>(seed));
  const Vec3 centre = gameObject().position();
  const float r0 = std::max(0.0f, innerRadius), r1 = outerRadius;
  // A few tries per copy: steep or uncovered ground is skipped rather than crowded elsewhere.
  const int tries = count * 4;
  for (int i = 0; i < tries && static_cast<int>(out.size()) < count; ++i) {
    const float angle = rng.Range(0.0f, 6.2831853f);
    // Uniform over the ring's area, not bunched at the centre.
    const float dist = std::sqrt(rng.Range(r0 * r0, r1 * r1));
    const float x = centre.x + std::cos(angle) * dist, z = centre.z + std::sin(angle) * dist;
    ScatterInstance s;
    s.yaw = rng.Range(0.0f, 6.2831853f);
    s.scale = rng.Range(minScale, maxScale);
    s.variant = static_cast<int>(rng.Unit() * 3.0f) % 3;
    s.shade = rng.Range(0.88f, 1.12f);
    float y = centre.y;
    if (terrain) {
      if (!terrain->Covers(x, z)) continue;
      if (1.0f - terrain->NormalAt(x, z).y > maxSlope) continue;
      y = terrain->HeightAt(x, z);
    }
    s.position = {x, y, z};
    out.push_back(s);
  }
  return out;
}

void Scatter::OnCreate() {
  instances_ = Place(FindTerrain());
  ++version_;
  if (colliderRadius <= 0.0f) return;
  // One holder per scatter keeps the colliders out of the way of the scene's own objects.
  SceneObject& holder = gameObject().CreateChild("ScatterColliders");
  for (std::size_t i = 0; i < instances_.size(); ++i) {
    const ScatterInstance& s = instances_[i];
    SceneObject& c = holder.CreateChild("Collider");
    c.SetPosition(s.position);
    if (colliderHeight > 0.0f) {
      auto& cap = c.AddComponent<CapsuleCollider>();
      cap.radius = colliderRadius * s.scale;
      cap.height = colliderHeight * s.scale;
      cap.center = Vec3(0.0f, cap.height * 0.5f, 0.0f);
    } else {
      auto& sphere = c.AddComponent<SphereCollider>();
      sphere.radius = colliderRadius * s.scale;
      sphere.center = Vec3(0.0f, sphere.radius * 0.4f, 0.0f);
    }
    c.SetTag(colliderHeight > 0.0f ? "Tree" : "Rock");
  }
}

}  // namespace bw::kit
