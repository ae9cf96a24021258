// Collider entering, following and leaving the physics world. Depends on: Engine, PhysicsSystem.
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/PhysicsSystem.h"

namespace bw {

void Collider::Register(TypeRegistry& r) {
  r.Add<Collider>("Collider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("kinematic", &Collider::kinematic)
      .Field("sweep", &Collider::sweep)
      .Field("center", &Collider::center);
}

Collider::~Collider() { Leave(); }

const std::string& Collider::tag() const { return gameObject().tag(); }

Vec3 Collider::ShapePosition() const {
  // A shape at the object's origin stands at the object's position, which needs only the
  // parent's (shared) matrix rather than a world matrix of its own.
  if (center == Vec3(0.0f)) return gameObject().position();
  return Vec3(gameObject().worldMatrix() * glm::vec4(center, 1.0f));
}

Quat Collider::ShapeRotation() const {
  // The object's rotation is already of unit length; only a shape turned inside its object
  // needs a product (and a fresh normalisation against rounding).
  const Quat local = LocalShapeRotation();
  if (local == Quat(1, 0, 0, 0)) return gameObject().rotation();
  return glm::normalize(gameObject().rotation() * local);
}

Vec3 Collider::WorldScale() const {
  const Mat4 m = gameObject().worldMatrix();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

float Collider::UniformScale() const {
  const Vec3 s = WorldScale();
  return std::max({s.x, s.y, s.z});
}

void Collider::OnEnable() { Enter(); }
void Collider::OnDisable() { Leave(); }
void Collider::OnDestroy() { Leave(); }

void Collider::Rebuild() {
  Leave();
  if (isActiveAndEnabled()) Enter();
}

void Collider::Enter() {
  if (inWorld()) return;
  PhysicsSystem* sys = PhysicsSystem::Current();
  if (!sys) return;
  physics::ColliderDef def;
  def.shape = MakeShape();
  def.position = ShapePosition();
  def.rotation = ShapeRotation();
  def.is_trigger = isTrigger;
  def.kinematic = kinematic;
  def.swept = sweep;
  def.tag = tag();
  id_ = sys->world().AddCollider(def);
  lastPosition_ = def.position;
  lastRotation_ = def.rotation;
  followedStamp_ = gameObject().transformStamp();
  system_ = sys->weak_from_this();
  sys->Added(*this);
}

void Collider::Leave() {
  if (!inWorld()) return;
  if (auto sys = system_.lock()) {
    if (sys->world().Contains(id_)) sys->world().RemoveCollider(id_);
    sys->Removed(*this);
  }
  id_ = {};
  system_.reset();
}

void Collider::Follow(PhysicsSystem& sys) {
  // Most colliders stand still most frames; the stamp says so without any matrix work.
  const uint64_t stamp = gameObject().transformStamp();
  if (stamp == followedStamp_) return;
  const Vec3 p = ShapePosition();
  const Quat q = ShapeRotation();
  if (p == lastPosition_ && q == lastRotation_) {
    followedStamp_ = stamp;
    return;
  }
  sys.world().SetTransform(id_, p, q);
  lastPosition_ = p;
  lastRotation_ = q;
  followedStamp_ = stamp;
}

}  // namespace bw
