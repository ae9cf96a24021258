// PhysicsWorld: colliders live in a btCollisionWorld over a btDbvtBroadphase. Broadphase
// filter groups keep only trigger-versus-solid pairs in the pair cache, so the thousands of
// trees standing on the terrain cost nothing per frame; Bullet's contact tests then confirm
// real penetration for those few pairs and for the player's capsule. Depends on Bullet and GLM.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <glm/geometric.hpp>

namespace bw::physics {
namespace {

// Broadphase groups. Solids only pair with triggers and queries; triggers never pair with each
// other nor with terrain, which lies under every trigger and so is never news. Queries pick the
// groups they want through their mask.
constexpr int kGroupStatic = 1 << 0;
constexpr int kGroupKinematic = 1 << 1;
constexpr int kGroupTerrain = 1 << 2;
constexpr int kGroupTrigger = 1 << 3;
constexpr int kGroupQuery = 1 << 4;
constexpr int kSolidGroups = kGroupStatic | kGroupKinematic | kGroupTerrain;

// Penetration shallower than this counts as touching, so a capsule pushed exactly to a
// surface does not keep fighting it over rounding.
constexpr btScalar kResolveSlop = 1e-4f;
constexpr int kResolveRounds = 4;
constexpr int kProjectionSweeps = 8;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool IsFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::quat CheckedRotation(const glm::quat& q) {
  const float len = glm::length(q);
  if (!std::isfinite(len) || len < 1e-6f) {
    throw std::invalid_argument("PhysicsWorld: rotation must be a non-zero finite quaternion");
  }
  return q / len;
}

void CheckPosition(const glm::vec3& p) {
  if (!IsFinite(p)) throw std::invalid_argument("PhysicsWorld: position must be finite");
}

void CheckPositive(float v, const char* what) {
  if (!std::isfinite(v) || v <= 0.0f) {
    throw std::invalid_argument(std::string("PhysicsWorld: ") + what + " must be positive");
  }
}

void CheckCapsule(float radius, float height) {
  CheckPositive(radius, "capsule radius");
  if (!std::isfinite(height) || height < 2.0f * radius) {
    throw std::invalid_argument("PhysicsWorld: capsule height must be at least twice its radius");
  }
}

int QueryMask(const QueryFilter& filter) {
  int mask = kSolidGroups;
  if (!filter.ignore_triggers) mask |= kGroupTrigger;
  if (filter.ignore_heightfields) mask &= ~kGroupTerrain;
  if (filter.ignore_kinematic) mask &= ~kGroupKinematic;
  return mask;
}

// Notes whether any reported point actually penetrates; Bullet also reports near misses
// within its contact margin.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  bool penetrating = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < 0) penetrating = true;
    return 0;
  }
};

// Collects, for each collider the probe penetrates, its deepest point as the push that would
// move the probe out of it.
struct PushOutCallback : btCollisionWorld::ContactResultCallback {
  struct Push {
    const btCollisionObject* object;
    btScalar depth;
    btVector3 direction;
  };
  const btCollisionObject* probe = nullptr;
  const btCollisionObject* ignore = nullptr;
  btScalar slop = 0;
  std::vector<Push> pushes;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == ignore) return false;
    return ContactResultCallback::needsCollision(proxy);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const btScalar depth = -cp.getDistance();
    if (depth <= slop) return 0;
    // Bullet's normal points from body 1 towards body 0.
    const bool probe_is_first = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probe_is_first ? w1->getCollisionObject() : w0->getCollisionObject();
    const btVector3 direction = probe_is_first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    auto it = std::find_if(pushes.begin(), pushes.end(),
                           [other](const Push& p) { return p.object == other; });
    if (it == pushes.end()) {
      pushes.push_back({other, depth, direction});
    } else if (depth > it->depth) {
      it->depth = depth;
      it->direction = direction;
    }
    return 0;
  }
};

// Every collider a shape cast touches along its whole path, not only the nearest: the fraction
// that limits later hits is left at 1.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* self = nullptr;
  std::vector<const btCollisionObject*> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == self) return false;
    return ConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
    hits.push_back(result.m_hitCollisionObject);
    return m_closestHitFraction;
  }
};

struct IgnoringRayCallback : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  const btCollisionObject* ignore = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == ignore) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
};

}  // namespace

// How far ahead a moved collider's broadphase bounds reach, in half sizes of the collider.
constexpr btScalar kBoundsLead = 5;

struct PhysicsWorld::Impl {
  struct Collider {
    // Bullet reads the heights in place, so they are declared before (and outlive) the shape.
    std::vector<float> heights;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    std::string tag;
    uint64_t user_id = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Bullet centres a heightfield between its lowest and highest sample; this lifts it back so
    // the collider's position is the heightfield's own origin.
    float shape_lift = 0.0f;
    bool trigger = false;
    bool kinematic = false;
    // A swept trigger's pose at the previous UpdateContacts, where its next sweep starts.
    bool swept = false;
    btTransform sweep_from;
    // Set when added or moved, cleared by UpdateContacts: pairs where neither side moved keep
    // their last answer instead of being tested again.
    bool moved = true;

    btTransform WorldTransform() const {
      // Only a heightfield is lifted; the other shapes skip turning a zero offset.
      const glm::vec3 origin =
          shape_lift == 0.0f ? position : position + rotation * glm::vec3(0.0f, shape_lift, 0.0f);
      return btTransform(ToBt(rotation), ToBt(origin));
    }
  };

  struct Slot {
    uint32_t generation = 1;
    std::unique_ptr<Collider> collider;
  };

  // Declared in construction order; the destructor takes colliders out of the world first.
  std::unique_ptr<btDefaultCollisionConfiguration> config =
      std::make_unique<btDefaultCollisionConfiguration>(PoolSizes());
  std::unique_ptr<btCollisionDispatcher> dispatcher =
      std::make_unique<btCollisionDispatcher>(config.get());
  std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
  std::unique_ptr<btCollisionWorld> world =
      std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), config.get());

  std::vector<Slot> slots;
  std::vector<uint32_t> free_slots;
  size_t count = 0;
  std::vector<ContactBegin> active_contacts;  // sorted
  std::vector<ColliderId> moved;              // colliders whose moved flag is set

  // Bullet's pools hold the contact manifolds and pair algorithms alive at one time; beyond
  // them it takes memory from the heap, so a small pool only costs speed when outgrown. This
  // world never steps its pair cache: its contact tests make one algorithm (and manifold) per
  // pair under test and free it before the next, so only a handful are ever in use. The
  // default 4096 of each filled about 4 MB before the first collider, which in the browser
  // meant growing the heap at every start.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
    return info;
  }
  static constexpr int kPoolSize = 256;

  Impl() {
    // Only kinematic colliders move, and they refresh their own bounds when they do.
    world->setForceUpdateAllAabbs(false);
    // A moved collider's bounds in the broadphase tree grow ahead of it, by two and a half times
    // its own size in the direction it went. Without that, a walking animal's bounds slipped out
    // of the tree's volume every frame or two, and each slip searched both trees for new pairs:
    // the largest cost of a frame with many animals. A small hit zone still slipped out every
    // few frames at its own size, hence the longer lead. The looser volumes only add a few pairs
    // that the exact tests turn down.
    broadphase->setVelocityPrediction(kBoundsLead);
  }

  ~Impl() {
    for (Slot& slot : slots) {
      if (slot.collider) world->removeCollisionObject(slot.collider->object.get());
    }
  }

  // The collider of a live id, or nullptr.
  Collider* Find(ColliderId id) {
    if (id.IsNull() || id.Index() >= slots.size() || slots[id.Index()].generation != id.Generation()) return nullptr;
    return slots[id.Index()].collider.get();
  }

  Collider& Get(ColliderId id) {
    Collider* c = Find(id);
    if (!c) throw std::out_of_range("PhysicsWorld: collider id is null or was removed");
    return *c;
  }

  static ColliderId IdOf(const btCollisionObject* object) {
    return ColliderId(static_cast<uint32_t>(object->getUserIndex()),
                      static_cast<uint32_t>(object->getUserIndex2()));
  }

  const btCollisionObject* IgnoredObject(const QueryFilter& filter) {
    return filter.ignore.IsNull() ? nullptr : Get(filter.ignore).object.get();
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const ShapeDef& def, Collider& c);
};

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ShapeDef& def, Collider& c) {
  struct Maker {
    Collider& c;
    std::unique_ptr<btCollisionShape> operator()(const BoxShape& s) const {
      CheckPositive(s.half_extents.x, "box half extent");
      CheckPositive(s.half_extents.y, "box half extent");
      CheckPositive(s.half_extents.z, "box half extent");
      return std::make_unique<btBoxShape>(ToBt(s.half_extents));
    }
    std::unique_ptr<btCollisionShape> operator()(const SphereShape& s) const {
      CheckPositive(s.radius, "sphere radius");
      return std::make_unique<btSphereShape>(s.radius);
    }
    std::unique_ptr<btCollisionShape> operator()(const CapsuleShape& s) const {
      CheckCapsule(s.radius, s.height);
      return std::make_unique<btCapsuleShape>(s.radius, s.height - 2.0f * s.radius);
    }
    std::unique_ptr<btCollisionShape> operator()(const HeightfieldShape& s) const {
      if (s.field == nullptr) {
        throw std::invalid_argument("PhysicsWorld: heightfield shape needs a heightfield");
      }
      const Heightfield& field = *s.field;
      c.heights.assign(field.Samples().begin(), field.Samples().end());
      const float lo = field.MinHeight();
      const float hi = field.MaxHeight();
      c.shape_lift = 0.5f * (lo + hi);
      // Flipped quad edges split each cell from sample (i, j) to (i + 1, j + 1), the same
      // diagonal the terrain tiles are drawn with, so shots land on the ground that is seen.
      auto shape = std::make_unique<btHeightfieldTerrainShape>(
          field.Resolution(), field.Resolution(), c.heights.data(), lo, hi, 1, true);
      shape->setLocalScaling(btVector3(field.Spacing(), 1.0f, field.Spacing()));
      // Rays cross whole levels; the chunk accelerator lets them skip the parts of the grid
      // they pass high above.
      shape->buildAccelerator();
      return shape;
    }
  };
  return std::visit(Maker{c}, def);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

ColliderId PhysicsWorld::AddCollider(const ColliderDef& def) {
  Impl& w = *impl_;
  const bool heightfield = std::holds_alternative<HeightfieldShape>(def.shape);
  if (heightfield && def.is_trigger) {
    throw std::invalid_argument("PhysicsWorld: a heightfield cannot be a trigger");
  }
  CheckPosition(def.position);

  auto c = std::make_unique<Impl::Collider>();
  c->rotation = CheckedRotation(def.rotation);
  c->position = def.position;
  c->tag = def.tag;
  c->user_id = def.user_id;
  c->trigger = def.is_trigger;
  c->kinematic = def.kinematic;
  c->shape = Impl::MakeShape(def.shape, *c);
  c->swept = def.swept && def.is_trigger && def.kinematic && c->shape->isConvex();
  c->sweep_from = c->WorldTransform();

  uint32_t index = 0;
  if (!w.free_slots.empty()) {
    index = w.free_slots.back();
    w.free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(w.slots.size());
    w.slots.emplace_back();
  }
  Impl::Slot& slot = w.slots[index];
  const ColliderId id(index, slot.generation);

  c->object = std::make_unique<btCollisionObject>();
  btCollisionObject& obj = *c->object;
  obj.setCollisionShape(c->shape.get());
  obj.setWorldTransform(c->WorldTransform());
  obj.setUserIndex(static_cast<int>(id.Index()));
  obj.setUserIndex2(static_cast<int>(id.Generation()));
  int flags = def.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                            : btCollisionObject::CF_STATIC_OBJECT;
  if (def.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj.setCollisionFlags(flags);
  obj.setActivationState(DISABLE_DEACTIVATION);

  int group = kGroupStatic;
  if (def.is_trigger) {
    group = kGroupTrigger;
  } else if (heightfield) {
    group = kGroupTerrain;
  } else if (def.kinematic) {
    group = kGroupKinematic;
  }
  int mask = kGroupTrigger | kGroupQuery;
  if (def.is_trigger) mask = kGroupStatic | kGroupKinematic | kGroupQuery;
  if (heightfield) mask = kGroupQuery;
  w.world->addCollisionObject(&obj, group, mask);

  slot.collider = std::move(c);
  w.moved.push_back(id);
  ++w.count;
  return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  Impl& w = *impl_;
  Impl::Collider& c = w.Get(id);
  w.world->removeCollisionObject(c.object.get());
  Impl::Slot& slot = w.slots[id.Index()];
  slot.collider.reset();
  // Skipping zero keeps a default-made id null even after the counter wraps.
  if (++slot.generation == 0) slot.generation = 1;
  w.free_slots.push_back(id.Index());
  // Its entries in active_contacts can stay: ids are never reused, so they simply drop out
  // at the next UpdateContacts.
  --w.count;
}

bool PhysicsWorld::Contains(ColliderId id) const {
  const Impl& w = *impl_;
  return !id.IsNull() && id.Index() < w.slots.size() &&
         w.slots[id.Index()].generation == id.Generation() && w.slots[id.Index()].collider;
}

size_t PhysicsWorld::Count() const { return impl_->count; }

void PhysicsWorld::SetTransform(ColliderId id, const glm::vec3& position,
                                const glm::quat& rotation) {
  Impl::Collider& c = impl_->Get(id);
  if (!c.kinematic) {
    throw std::logic_error("PhysicsWorld: only kinematic colliders can be moved");
  }
  CheckPosition(position);
  c.rotation = CheckedRotation(rotation);
  c.position = position;
  c.object->setWorldTransform(c.WorldTransform());
  if (!c.moved) {
    c.moved = true;
    impl_->moved.push_back(id);
  }
  // Refresh the broadphase now so ray casts see the move before the next UpdateContacts.
  impl_->world->updateSingleAabb(c.object.get());
}

glm::vec3 PhysicsWorld::Position(ColliderId id) const { return impl_->Get(id).position; }
glm::quat PhysicsWorld::Rotation(ColliderId id) const { return impl_->Get(id).rotation; }
const std::string& PhysicsWorld::Tag(ColliderId id) const { return impl_->Get(id).tag; }
uint64_t PhysicsWorld::UserId(ColliderId id) const { return impl_->Get(id).user_id; }
bool PhysicsWorld::IsTrigger(ColliderId id) const { return impl_->Get(id).trigger; }
bool PhysicsWorld::IsKinematic(ColliderId id) const { return impl_->Get(id).kinematic; }

std::vector<ContactBegin> PhysicsWorld::UpdateContacts() {
  Impl& w = *impl_;
  w.world->computeOverlappingPairs();

  // The filter groups leave only trigger-versus-solid pairs here. The cache drops pairs whose
  // bounds have parted a little lazily, so bounds are checked again before the exact test.
  std::vector<ContactBegin> current;
  btBroadphasePairArray& pairs = w.broadphase->getOverlappingPairCache()->getOverlappingPairArray();
  for (int p = 0; p < pairs.size(); ++p) {
    const btBroadphaseProxy* a = pairs[p].m_pProxy0;
    const btBroadphaseProxy* b = pairs[p].m_pProxy1;
    if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) continue;
    auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
    const bool a_trigger = a->m_collisionFilterGroup == kGroupTrigger;
    const bool b_trigger = b->m_collisionFilterGroup == kGroupTrigger;
    if (a_trigger == b_trigger) continue;
    btCollisionObject* trigger = a_trigger ? oa : ob;
    btCollisionObject* other = a_trigger ? ob : oa;
    const ContactBegin pair{Impl::IdOf(trigger), Impl::IdOf(other)};
    bool penetrating = false;
    if (w.Get(pair.trigger).moved || w.Get(pair.other).moved) {
      PenetrationCallback probe;
      w.world->contactPairTest(trigger, other, probe);
      penetrating = probe.penetrating;
    } else {
      penetrating = std::binary_search(w.active_contacts.begin(), w.active_contacts.end(), pair);
    }
    if (penetrating) current.push_back(pair);
  }
  // Swept triggers that moved: what their shape met between the two poses counts as touched.
  // The moved flags are cleared in the same walk: nothing below reads them.
  std::vector<ContactBegin> passed;
  for (ColliderId id : w.moved) {
    Impl::Collider* found = w.Find(id);
    if (!found) continue;
    Impl::Collider& c = *found;
    c.moved = false;
    if (!c.swept) continue;
    const btTransform to = c.WorldTransform();
    const btTransform from = c.sweep_from;
    c.sweep_from = to;
    if (from.getOrigin() == to.getOrigin() && from.getRotation() == to.getRotation()) continue;
    SweepCollector cb;
    cb.self = c.object.get();
    cb.m_collisionFilterGroup = kGroupQuery;
    cb.m_collisionFilterMask = kGroupStatic | kGroupKinematic;  // what a trigger pairs with
    w.world->convexSweepTest(static_cast<const btConvexShape*>(c.shape.get()), from, to, cb);
    for (const btCollisionObject* hit : cb.hits) passed.push_back({id, Impl::IdOf(hit)});
  }
  w.moved.clear();
  std::sort(current.begin(), current.end());

  std::vector<ContactBegin> touched = current;
  touched.insert(touched.end(), passed.begin(), passed.end());
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  std::vector<ContactBegin> begun;
  std::set_difference(touched.begin(), touched.end(), w.active_contacts.begin(),
                      w.active_contacts.end(), std::back_inserter(begun));
  w.active_contacts = std::move(current);
  return begun;
}

std::optional<RayHit> PhysicsWorld::RayCast(const glm::vec3& from, const glm::vec3& dir,
                                            float max_dist, const QueryFilter& filter) const {
  Impl& w = *impl_;
  CheckPosition(from);
  const float len = glm::length(dir);
  if (!std::isfinite(len) || len < 1e-12f) {
    throw std::invalid_argument("PhysicsWorld::RayCast: direction must be finite and non-zero");
  }
  if (!std::isfinite(max_dist) || max_dist < 0.0f) {
    throw std::invalid_argument("PhysicsWorld::RayCast: max_dist must be finite and not negative");
  }
  const btCollisionObject* ignore = w.IgnoredObject(filter);
  if (max_dist == 0.0f) return std::nullopt;

  const glm::vec3 unit = dir / len;
  const btVector3 bt_from = ToBt(from);
  const btVector3 bt_to = ToBt(from + unit * max_dist);
  IgnoringRayCallback cb(bt_from, bt_to);
  cb.ignore = ignore;
  cb.m_collisionFilterGroup = kGroupQuery;
  cb.m_collisionFilterMask = QueryMask(filter);
  w.world->rayTest(bt_from, bt_to, cb);
  if (!cb.hasHit()) return std::nullopt;

  const btCollisionObject* object = cb.m_collisionObject;
  const ColliderId id = Impl::IdOf(object);
  const Impl::Collider& c = w.Get(id);
  RayHit hit;
  hit.id = id;
  hit.user_id = c.user_id;
  hit.tag = c.tag;
  hit.distance = cb.m_closestHitFraction * max_dist;
  hit.point = from + unit * hit.distance;
  glm::vec3 normal = ToGlm(cb.m_hitNormalWorld);
  const float nlen = glm::length(normal);
  hit.normal = nlen > 0.0f ? normal / nlen : -unit;
  return hit;
}

std::vector<ColliderId> PhysicsWorld::SphereOverlap(const glm::vec3& centre, float radius,
                                                    const QueryFilter& filter) const {
  Impl& w = *impl_;
  CheckPosition(centre);
  CheckPositive(radius, "sphere radius");
  btSphereShape shape(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));

  PushOutCallback cb;
  cb.probe = &probe;
  cb.ignore = w.IgnoredObject(filter);
  cb.m_collisionFilterGroup = kGroupQuery;
  cb.m_collisionFilterMask = QueryMask(filter);
  w.world->contactTest(&probe, cb);

  std::vector<ColliderId> ids;
  ids.reserve(cb.pushes.size());
  for (const auto& p : cb.pushes) ids.push_back(Impl::IdOf(p.object));
  std::sort(ids.begin(), ids.end());
  return ids;
}

glm::vec3 PhysicsWorld::ResolveCapsule(const glm::vec3& centre, float radius, float height,
                                       const QueryFilter& filter) const {
  Impl& w = *impl_;
  CheckPosition(centre);
  CheckCapsule(radius, height);
  btCapsuleShape shape(radius, height - 2.0f * radius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  const btCollisionObject* ignore = w.IgnoredObject(filter);

  // Each penetration found becomes a plane the centre must end up in front of. Planes are kept
  // across rounds, so leaving a wall into a trunk cannot push the capsule back into the wall:
  // a tangent plane of a convex obstacle never points into it, so honouring old planes only
  // ever errs on the side of keeping clear.
  struct Plane {
    btVector3 normal;
    btScalar offset;  // keep normal.dot(centre) >= offset
  };
  std::vector<Plane> planes;
  btVector3 pos = ToBt(centre);
  for (int round = 0; round < kResolveRounds; ++round) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    PushOutCallback cb;
    cb.probe = &probe;
    cb.ignore = ignore;
    cb.slop = kResolveSlop;
    cb.m_collisionFilterGroup = kGroupQuery;
    // Triggers never block, whatever the filter says.
    cb.m_collisionFilterMask = QueryMask(filter) & ~kGroupTrigger;
    w.world->contactTest(&probe, cb);
    if (cb.pushes.empty()) break;
    for (const auto& p : cb.pushes) planes.push_back({p.direction, p.direction.dot(pos) + p.depth});
    // Cyclic projection onto the planes finds a point in front of all of them when one exists;
    // a capsule squeezed into a gap narrower than itself just stops somewhere in the gap.
    for (int sweep = 0; sweep < kProjectionSweeps; ++sweep) {
      bool moved = false;
      for (const Plane& plane : planes) {
        const btScalar behind = plane.offset - plane.normal.dot(pos);
        if (behind > 0) {
          pos += plane.normal * behind;
          moved = true;
        }
      }
      if (!moved) break;
    }
  }
  return ToGlm(pos);
}

}  // namespace bw::physics
