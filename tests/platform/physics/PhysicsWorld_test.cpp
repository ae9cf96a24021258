// Tests for PhysicsWorld: ray casts (first hit, misses, filters, rotation, terrain), trigger
// contacts beginning once and again after leaving, stale ids, sphere overlaps and pushing the
// player's capsule out of boxes, trunks and ground. Depends on GoogleTest and the physics module.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

namespace bw::physics {
namespace {

// Adds colliders from plain definitions and checks what the world answers about them by id. Ray
// casts, sphere overlaps and capsule pushes see a new transform straight away, while contacts come
// from comparing one UpdateContacts call with the one before, so where that call falls between
// moves decides what is reported. The terrain fixture keeps its own field and rebuilds the
// expected triangles from its samples, which gives the rays a reference that does not come from
// the world. Expected distances follow from the face positions of simple shapes, with small
// tolerances for rounding.
const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
const glm::vec3 kPlusX{1.0f, 0.0f, 0.0f};
const glm::vec3 kDown{0.0f, -1.0f, 0.0f};

// Takes half extents, so glm::vec3(0.5f) makes a 1 m cube and a box at x = 5 has its near face at
// 4.5. The result is solid and static unless it is changed afterwards.
ColliderDef Box(glm::vec3 pos, glm::vec3 half, std::string tag = "Rock", uint64_t user = 0) {
  ColliderDef d;
  d.shape = BoxShape{half};
  d.position = pos;
  d.tag = std::move(tag);
  d.user_id = user;
  return d;
}

ColliderDef Sphere(glm::vec3 pos, float radius, bool trigger) {
  ColliderDef d;
  d.shape = SphereShape{radius};
  d.position = pos;
  d.is_trigger = trigger;
  d.tag = trigger ? "Zone" : "Ball";
  return d;
}

// The height takes in both round ends, so it cannot be less than twice the radius; 0.9 with a
// radius of 0.5 is among the rejected definitions below.
ColliderDef Trunk(glm::vec3 pos, float radius, float height) {
  ColliderDef d;
  d.shape = CapsuleShape{radius, height};
  d.position = pos;
  d.tag = "Tree";
  return d;
}

// Works on a copy and returns it, so it can wrap another helper inside a single AddCollider call.
ColliderDef Kinematic(ColliderDef d) {
  d.kinematic = true;
  return d;
}

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, RayHitsFirstColliderAlongIt) {
  // The farther box goes in first, so an answer based on the order of adding would be wrong.
  const ColliderId far = world.AddCollider(Box({10, 0, 0}, glm::vec3(0.5f), "Rock", 2));
  const ColliderId near = world.AddCollider(Box({5, 0, 0}, glm::vec3(0.5f), "Flesh", 1));

  auto hit = world.RayCast({0, 0, 0}, {3, 0, 0}, 100.0f);  // direction need not be unit
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, near);
  EXPECT_EQ(hit->user_id, 1u);
  EXPECT_EQ(hit->tag, "Flesh");
  // Distance is in metres, not in multiples of the direction: the face is at 5 - 0.5 = 4.5, where
  // a direction of length 3 left unscaled would give 1.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::length(hit->point - glm::vec3(4.5f, 0, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(hit->normal, -kPlusX), 1.0f, 1e-4f);

  hit = world.RayCast({0, 0, 0}, kPlusX, 100.0f, QueryFilter{.ignore = near});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, far);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

  world.RemoveCollider(near);
  hit = world.RayCast({0, 0, 0}, kPlusX, 100.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, far);
}

TEST_F(PhysicsWorldTest, RayMissesWhatIsBesideBehindOrBeyondReach) {
  world.AddCollider(Box({5, 0, 0}, glm::vec3(0.5f)));
  EXPECT_FALSE(world.RayCast({0, 0, 0}, -kPlusX, 100.0f));
  // The box reaches up to y = 0.5, so this ray passes 0.1 above it.
  EXPECT_FALSE(world.RayCast({0, 0.6f, 0}, kPlusX, 100.0f));
  // The face is at 4.5, so reaches of 4.4 and 4.6 bracket it. A reach of zero is a legal query
  // that finds nothing, while a negative one throws.
  EXPECT_FALSE(world.RayCast({0, 0, 0}, kPlusX, 4.4f));
  EXPECT_FALSE(world.RayCast({0, 0, 0}, kPlusX, 0.0f));
  EXPECT_TRUE(world.RayCast({0, 0, 0}, kPlusX, 4.6f));
}

TEST_F(PhysicsWorldTest, RaySkipsTriggersUnlessAskedAndCanSkipKinds) {
  const ColliderId zone = world.AddCollider(Sphere({3, 0, 0}, 1.0f, true));
  const ColliderId animal = world.AddCollider(Kinematic(Box({6, 0, 0}, glm::vec3(0.5f))));
  const ColliderId rock = world.AddCollider(Box({9, 0, 0}, glm::vec3(0.5f)));

  // Along the ray the zone starts at x = 2, the animal at 5.5 and the rock at 8.5. Each filter
  // therefore gives a different answer, and the last query still skips the zone by default.
  EXPECT_EQ(world.RayCast({0, 0, 0}, kPlusX, 50.0f)->id, animal);
  EXPECT_EQ(world.RayCast({0, 0, 0}, kPlusX, 50.0f, {.ignore_triggers = false})->id, zone);
  EXPECT_EQ(world.RayCast({0, 0, 0}, kPlusX, 50.0f, {.ignore_kinematic = true})->id, rock);
}

TEST_F(PhysicsWorldTest, RayFollowsColliderRotation) {
  // A long thin plank turned a quarter about Z stands upright, so a ray at head height meets
  // its thin side and one passing beside it meets nothing.
  ColliderDef plank = Box({5, 0, 0}, {2.0f, 0.1f, 0.1f});
  plank.rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
  world.AddCollider(plank);
  auto hit = world.RayCast({0, 1.5f, 0}, kPlusX, 20.0f);
  ASSERT_TRUE(hit.has_value());
  // The quarter turn swaps the half extents in X and Y, giving 0.1 by 2.0, so the face is at 5 -
  // 0.1 = 4.9. Unturned, the plank would reach only y = 0.1 and a ray at 1.5 would miss it.
  EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
  EXPECT_FALSE(world.RayCast({0, 0, 1.5f}, kPlusX, 20.0f));
  EXPECT_FALSE(world.RayCast({0, 2.5f, 0}, kPlusX, 20.0f));
}

TEST_F(PhysicsWorldTest, KinematicMoveIsSeenByRaysAtOnceAndStaticCannotMove) {
  const ColliderId animal = world.AddCollider(Kinematic(Box({5, 0, 0}, glm::vec3(0.5f))));
  const ColliderId rock = world.AddCollider(Box({0, 0, 5}, glm::vec3(0.5f)));
  world.SetTransform(animal, {0, 0, -8}, kIdentity);
  EXPECT_EQ(world.Position(animal), glm::vec3(0, 0, -8));
  // The old place must be empty as well; a stale box there would still stop this ray at 4.5.
  EXPECT_FALSE(world.RayCast({0, 0, 0}, kPlusX, 20.0f));
  auto hit = world.RayCast({0, 0, 0}, {0, 0, -1}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->id, animal);
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  // The rock's id is valid, so the refusal is about it being static, and it comes as an exception
  // rather than a move quietly dropped.
  EXPECT_THROW(world.SetTransform(rock, {1, 1, 1}, kIdentity), std::logic_error);
}

class TerrainTest : public PhysicsWorldTest {
 protected:
  // 1.5 m between samples, so the grid spacing is really applied.
  static HeightfieldDef Def() { return HeightfieldDef{42, 65, 96.0f, 12.0f, 0.7f}; }
  // Made from the same Def as the terrain in the world, so its samples serve as the expected
  // heights.
  const Heightfield field{Def()};

  ColliderId AddTerrain(glm::vec3 pos) {
    // The world keeps its own copy of the heights; this field dies before any ray is cast.
    auto temporary = std::make_unique<Heightfield>(Def());
    ColliderDef d;
    d.shape = HeightfieldShape{temporary.get()};
    d.position = pos;
    d.tag = "Terrain";
    return world.AddCollider(d);
  }

  // The world collides with two flat triangles per grid cell where HeightAt blends the cell's
  // four corners; the two surfaces meet at the corners and part by at most a quarter of the
  // cell's twist.
  struct Cell {
    // The first digit steps along X and the second along Z, so c10 is the next corner in X.
    glm::vec3 c00, c10, c01, c11;
    // Zero when the four corners lie in one plane. With heights 0, 0, 0 and 1 at c11 the twist is
    // 1: at the cell's centre the blend gives 0.25 and the split edge 0.5, a gap of a quarter of
    // the twist.
    float Twist() const { return std::abs(c00.y - c10.y - c01.y + c11.y); }
  };
  Cell CellAt(float x, float z) const {
    const float half = 0.5f * field.Size();
    // The grid is centred on the origin, so half its size is added before dividing: x = -45 gives
    // 3 / 1.5 = cell 2. The cap matters on the far edge, where x = 48 gives 64 although the last
    // cell of 65 samples is 63. The cast truncates, so points must not lie below -half.
    const int i = std::min(static_cast<int>((x + half) / field.Spacing()), field.Resolution() - 2);
    const int j = std::min(static_cast<int>((z + half) / field.Spacing()), field.Resolution() - 2);
    auto corner = [&](int ci, int cj) {
      return glm::vec3(-half + ci * field.Spacing(), field.Sample(ci, cj),
                       -half + cj * field.Spacing());
    };
    return {corner(i, j), corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1)};
  }
  // The collision surface at a point: the cell's two triangles, split from (i, j) to
  // (i + 1, j + 1), as the height there and how well n matches the triangle holding the point.
  // Right on the split either triangle's normal is fair.
  struct Surface {
    float height;
    float normal_match;
  };
  static Surface SurfaceAt(const Cell& c, float x, float z, const glm::vec3& n) {
    // The corner order used below makes the cross product point down on flat ground, so the result
    // is flipped to face up like the normal of a ray hit from above.
    auto up_normal = [](glm::vec3 a, glm::vec3 b, glm::vec3 d) {
      const glm::vec3 t = glm::normalize(glm::cross(b - a, d - a));
      return t.y < 0.0f ? -t : t;
    };
    const glm::vec3 lower = up_normal(c.c00, c.c10, c.c11);  // the half holding (i + 1, j)
    const glm::vec3 upper = up_normal(c.c00, c.c11, c.c01);
    // Fractions of the way across the cell, from 0 to 1. A point at tx 0.8 and tz 0.2 lies on the
    // c10 side of the split and so belongs to the lower half.
    const float tx = (x - c.c00.x) / (c.c10.x - c.c00.x);
    const float tz = (z - c.c00.z) / (c.c01.z - c.c00.z);
    const glm::vec3 held = tx >= tz ? lower : upper;
    // Solves the plane through c00 for its height at (x, z). Dividing by held.y works because a
    // triangle over a grid cell is not vertical, so its upward normal has a positive Y.
    const float height = c.c00.y - (held.x * (x - c.c00.x) + held.z * (z - c.c00.z)) / held.y;
    float match = glm::dot(n, held);
    // Near the split, rounding may put the hit on the other triangle, so the better of the two
    // matches counts.
    if (std::abs(tx - tz) < 0.01f) match = std::max(glm::dot(n, lower), glm::dot(n, upper));
    return {height, match};
  }
};

TEST_F(TerrainTest, DownwardRaysLandOnHeightAt) {
  // The second offset shows that the collider's position is added on all three axes, a lowered
  // ground included.
  const glm::vec3 offsets[] = {{0, 0, 0}, {7, -3, -2}};
  for (const glm::vec3& offset : offsets) {
    const ColliderId terrain = AddTerrain(offset);
    // The range stays inside the grid's 48 m on either side, and steps of 6.7 and 5.3 are not
    // multiples of the 1.5 m spacing, so the rays land at different places within the cells.
    for (float x = -45.0f; x <= 45.0f; x += 6.7f) {
      for (float z = -45.0f; z <= 45.0f; z += 5.3f) {
        const glm::vec3 p = offset + glm::vec3(x, 0, z);
        auto hit = world.RayCast(p + glm::vec3(0, 50, 0), kDown, 200.0f);
        ASSERT_TRUE(hit.has_value()) << x << "," << z;
        EXPECT_EQ(hit->id, terrain);
        EXPECT_EQ(hit->tag, "Terrain");
        const Cell cell = CellAt(x, z);
        // The cell is looked up in the field's own coordinates, so only the height needs the
        // offset added back; the normal is used as it is because the terrain is not turned.
        const Surface surface = SurfaceAt(cell, x, z, hit->normal);
        EXPECT_NEAR(hit->point.y, offset.y + surface.height, 2e-3f) << x << "," << z;
        EXPECT_GT(surface.normal_match, 0.9999f) << x << "," << z;
        // Ties the collision surface to HeightAt as well. The allowance shrinks with the twist, so
        // on a flat cell the two must agree within 2 mm.
        EXPECT_NEAR(hit->point.y, offset.y + field.HeightAt(x, z), 0.25f * cell.Twist() + 2e-3f)
            << x << "," << z;
      }
    }
    // Beyond the edge of the grid there is no ground.
    EXPECT_FALSE(world.RayCast(offset + glm::vec3(60, 50, 0), kDown, 200.0f));
    // Without this the first terrain would still be there to catch the rays meant for the second
    // offset.
    world.RemoveCollider(terrain);
  }
}

TEST_F(TerrainTest, GrazingRayFindsTheFirstRise) {
  AddTerrain({0, 0, 0});
  // Skim along +X just under the highest ground met on that line: the ray must stop at the
  // first point where the terrain climbs above it.
  const float z = 20.0f;
  float top = 0.0f;
  for (float x = -40.0f; x <= 40.0f; x += 0.25f) top = std::max(top, field.HeightAt(x, z));
  // Half a metre under the highest sampled point, so the level line has to run into the ground
  // somewhere.
  const float y = top - 0.5f;
  // NaN means that no crossing was found, and the ASSERT after the scan ends the test in that case
  // instead of comparing with a made-up place.
  float first = std::numeric_limits<float>::quiet_NaN();
  for (float x = -40.0f; x <= 40.0f; x += 0.05f) {
    if (field.HeightAt(x, z) > y) {
      first = x;
      break;
    }
  }
  ASSERT_FALSE(std::isnan(first));
  auto hit = world.RayCast({-40.0f, y, z}, kPlusX, 80.0f);
  ASSERT_TRUE(hit.has_value());
  // Half a metre leaves room for the scan's 0.05 m step and for the gap between triangles and
  // blended heights, which moves the crossing further along X where the slope is gentle.
  EXPECT_NEAR(hit->point.x, first, 0.5f);
}

TEST_F(PhysicsWorldTest, ContactBeginsOnceAndAgainAfterLeaving) {
  const ColliderId zone = world.AddCollider(Sphere({0, 0, 0}, 1.0f, true));
  const ColliderId deer = world.AddCollider(Kinematic(Box({10, 0, 0}, glm::vec3(0.5f))));
  EXPECT_TRUE(world.UpdateContacts().empty());

  world.SetTransform(deer, {1.2f, 0, 0}, kIdentity);
  // The box now starts at 1.2 - 0.5 = 0.7, inside the 1 m sphere. The pair names the trigger first
  // and the body second.
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{zone, deer}}));
  world.SetTransform(deer, {0.9f, 0.1f, 0}, kIdentity);  // still inside
  EXPECT_TRUE(world.UpdateContacts().empty());
  EXPECT_TRUE(world.UpdateContacts().empty());  // nothing moved in between
  world.SetTransform(deer, {0.8f, 0, 0}, kIdentity);
  EXPECT_TRUE(world.UpdateContacts().empty());

  world.SetTransform(deer, {10, 0, 0}, kIdentity);
  // This update sees the two apart, which is what allows the return to count as a new contact.
  EXPECT_TRUE(world.UpdateContacts().empty());
  world.SetTransform(deer, {0, 0, 0}, kIdentity);
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{zone, deer}}));

  // Leaving and coming back between two updates is not seen as leaving.
  world.SetTransform(deer, {10, 0, 0}, kIdentity);
  world.SetTransform(deer, {0.5f, 0, 0}, kIdentity);
  EXPECT_TRUE(world.UpdateContacts().empty());
}

TEST_F(PhysicsWorldTest, ASweptTriggerCannotStepOverAThinBody) {
  // A bullet's trigger (0.2 m) at 1.2 m a step, past a fox broadside (0.45 m wide, off the grid
  // of steps) and on beyond a rock it never reaches.
  const ColliderId fox = world.AddCollider(Kinematic(Box({0, 0, -5.4f}, {0.55f, 0.375f, 0.225f}, "Flesh")));
  // The bullet ends at z = -24, short of the rock's near face at -29 and to the side of it, so a
  // sweep reaching beyond the actual move would show up here.
  const ColliderId rock = world.AddCollider(Box({3, 0, -30}, glm::vec3(1.0f)));
  for (bool swept : {false, true}) {
    SCOPED_TRACE(swept ? "swept" : "not swept");
    ColliderDef bullet = Kinematic(Sphere({0, 0, 0}, 0.2f, true));
    bullet.swept = swept;
    const ColliderId b = world.AddCollider(bullet);
    std::vector<ContactBegin> seen;
    for (int step = 1; step <= 20; ++step) {
      // Steps 4 and 5 land at z = -4.8 and -6.0. The 0.2 m sphere then reaches -5.0 and -5.8,
      // while the fox spans -5.175 to -5.625, so neither end of the step touches it.
      world.SetTransform(b, {0, 0, -1.2f * step}, kIdentity);
      for (const ContactBegin& c : world.UpdateContacts()) seen.push_back(c);
    }
    if (swept) EXPECT_EQ(seen, (std::vector<ContactBegin>{{b, fox}})) << "reported once, at the step that passed it";
    else EXPECT_TRUE(seen.empty()) << "without the sweep the steps land either side of the body";
    // The second pass then runs with its own bullet only.
    world.RemoveCollider(b);
  }
  (void)rock;
}

TEST_F(PhysicsWorldTest, ASweptTriggerReportsAnOverlapItEndsInOnce) {
  // Spans z from -4 to -2, so the stops at -2.5 and -3.5 are inside and the one at -9 is far past
  // it.
  const ColliderId deer = world.AddCollider(Box({0, 0, -3}, glm::vec3(1.0f), "Flesh"));
  ColliderDef bullet = Kinematic(Sphere({0, 0, 0}, 0.2f, true));
  bullet.swept = true;
  const ColliderId b = world.AddCollider(bullet);
  EXPECT_TRUE(world.UpdateContacts().empty());
  world.SetTransform(b, {0, 0, -2.5f}, kIdentity);  // passes into the deer and stays inside
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{b, deer}}));
  world.SetTransform(b, {0, 0, -3.5f}, kIdentity);
  EXPECT_TRUE(world.UpdateContacts().empty()) << "still inside: no second report";
  // The sweep of this step starts inside the deer and crosses its far side, yet the contact is
  // already known and must not be reported again.
  world.SetTransform(b, {0, 0, -9}, kIdentity);
  EXPECT_TRUE(world.UpdateContacts().empty()) << "leaving is not a new contact";
}

TEST_F(PhysicsWorldTest, ContactNeedsRealPenetrationNotJustOverlappingBounds) {
  const ColliderId zone = world.AddCollider(Sphere({0, 0, 0}, 1.0f, true));
  // The box's nearest corner is 1.13 m from the centre, inside the sphere's bounds only.
  const ColliderId box = world.AddCollider(Kinematic(Box({1.3f, 1.3f, 0}, glm::vec3(0.5f))));
  EXPECT_TRUE(world.UpdateContacts().empty());
  world.SetTransform(box, {1.1f, 1.1f, 0}, kIdentity);  // corner now 0.85 m away
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{zone, box}}));
}

TEST_F(PhysicsWorldTest, ContactsCoverMovingTriggersStaticSolidsAndSkipTriggerPairs) {
  const ColliderId rock = world.AddCollider(Box({0, 0, 0}, glm::vec3(1.0f)));
  const ColliderId tree = world.AddCollider(Trunk({5, 0, 0}, 0.3f, 6.0f));
  ColliderDef hearing = Sphere({20, 0, 0}, 1.5f, true);
  hearing.kinematic = true;
  const ColliderId ears = world.AddCollider(hearing);
  const ColliderId zone = world.AddCollider(Sphere({2, 0, 0}, 1.5f, true));  // touches the rock
  // Static colliders count too: the zone reaches from 0.5 to 3.5 and so overlaps the rock, which
  // ends at x = 1, but not the tree at 4.7. The trigger comes first in the pair although the rock
  // was added earlier.
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{zone, rock}}));

  // The moving trigger passes through the static zone (ignored) and reaches the tree.
  world.SetTransform(ears, {3.5f, 0, 0}, kIdentity);
  // At 3.5 the moving sphere covers 2 to 5: past the tree's near side at 4.7, clear of the rock
  // and well into the static zone.
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{ears, tree}}));
  world.SetTransform(ears, {1.5f, 0, 0}, kIdentity);
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{ears, rock}}));
}

TEST_F(PhysicsWorldTest, RemovingAColliderEndsItsContacts) {
  const ColliderId zone = world.AddCollider(Sphere({0, 0, 0}, 1.0f, true));
  const ColliderId a = world.AddCollider(Box({0, 0, 0}, glm::vec3(0.5f)));
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{zone, a}}));
  world.RemoveCollider(a);
  EXPECT_TRUE(world.UpdateContacts().empty());
  // The freed slot is reused under a new id, which begins its own contact.
  const ColliderId b = world.AddCollider(Box({0, 0, 0}, glm::vec3(0.5f)));
  EXPECT_NE(a, b);
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{zone, b}}));
  // Taking away the trigger ends the contact just as taking away the solid did, and no report
  // follows.
  world.RemoveCollider(zone);
  EXPECT_TRUE(world.UpdateContacts().empty());
}

TEST_F(PhysicsWorldTest, RemovedAndNullIdsThrowEverywhere) {
  // Kinematic, while its successor in the slot is static. Moving a static collider throws
  // std::logic_error, so the std::out_of_range expected below shows that the stale id itself was
  // refused.
  const ColliderId gone = world.AddCollider(Kinematic(Box({0, 0, 0}, glm::vec3(0.5f))));
  world.RemoveCollider(gone);
  const ColliderId reused = world.AddCollider(Box({0, 0, 0}, glm::vec3(0.5f)));
  // Makes sure the slot really is shared; otherwise the stale id would only be tried against an
  // empty slot, not against one holding another collider.
  ASSERT_EQ(reused.Index(), gone.Index());
  EXPECT_FALSE(world.Contains(gone));
  EXPECT_TRUE(world.Contains(reused));
  EXPECT_EQ(world.Count(), 1u);

  // Each call takes the id as its argument, so one loop can try them all. The last three pass it
  // as the ignored collider, where a stale id is also an error and not simply a filter that
  // matches nothing.
  const std::vector<std::function<void(ColliderId)>> uses = {
      [&](ColliderId id) { world.RemoveCollider(id); },
      [&](ColliderId id) { world.SetTransform(id, {1, 0, 0}, kIdentity); },
      [&](ColliderId id) { (void)world.Position(id); },
      [&](ColliderId id) { (void)world.Rotation(id); },
      [&](ColliderId id) { (void)world.Tag(id); },
      [&](ColliderId id) { (void)world.UserId(id); },
      [&](ColliderId id) { (void)world.IsTrigger(id); },
      [&](ColliderId id) { (void)world.IsKinematic(id); },
      [&](ColliderId id) { (void)world.RayCast({0, 5, 0}, kDown, 10.0f, {.ignore = id}); },
      [&](ColliderId id) { (void)world.SphereOverlap({0, 0, 0}, 1.0f, {.ignore = id}); },
      [&](ColliderId id) { (void)world.ResolveCapsule({0, 0, 0}, 0.4f, 1.8f, {.ignore = id}); },
  };
  for (size_t k = 0; k < uses.size(); ++k) {
    EXPECT_THROW(uses[k](gone), std::out_of_range) << "use " << k;
  }
  EXPECT_THROW(world.RemoveCollider(ColliderId{}), std::out_of_range);
  // The refused calls must not have removed the box that now holds the old slot.
  EXPECT_TRUE(world.Contains(reused));
}

TEST_F(PhysicsWorldTest, RejectsBadDefsAndQueries) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Heightfield field(HeightfieldDef{1, 9, 8.0f, 1.0f, 0.5f});
  ColliderDef terrain_trigger;
  terrain_trigger.shape = HeightfieldShape{&field};
  terrain_trigger.is_trigger = true;
  ColliderDef zero_rotation = Box({0, 0, 0}, glm::vec3(1.0f));
  // A quaternion of length zero cannot be normalised and so describes no rotation.
  zero_rotation.rotation = glm::quat(0, 0, 0, 0);

  // In order: a flat box, a NaN position, a negative radius, a capsule shorter than its two round
  // ends, a zero radius, a null field, a heightfield used as a trigger and the zero rotation.
  const ColliderDef bad[] = {
      Box({0, 0, 0}, {1.0f, 0.0f, 1.0f}),
      Box({nan, 0, 0}, glm::vec3(1.0f)),
      Sphere({0, 0, 0}, -1.0f, false),
      Trunk({0, 0, 0}, 0.5f, 0.9f),
      Trunk({0, 0, 0}, 0.0f, 2.0f),
      ColliderDef{.shape = HeightfieldShape{nullptr}},
      terrain_trigger,
      zero_rotation,
  };
  for (size_t k = 0; k < std::size(bad); ++k) {
    EXPECT_THROW(world.AddCollider(bad[k]), std::invalid_argument) << "def " << k;
  }
  // A refused definition must leave nothing half added behind.
  EXPECT_EQ(world.Count(), 0u);

  // A zero direction has no length to normalise, so it is rejected rather than treated as a miss.
  EXPECT_THROW((void)world.RayCast({0, 0, 0}, {0, 0, 0}, 1.0f), std::invalid_argument);
  EXPECT_THROW((void)world.RayCast({0, 0, 0}, kPlusX, -1.0f), std::invalid_argument);
  EXPECT_THROW((void)world.RayCast({0, nan, 0}, kPlusX, 1.0f), std::invalid_argument);
  EXPECT_THROW((void)world.SphereOverlap({0, 0, 0}, 0.0f), std::invalid_argument);
  EXPECT_THROW((void)world.ResolveCapsule({0, 0, 0}, 0.5f, 0.5f), std::invalid_argument);
}

TEST_F(PhysicsWorldTest, SphereOverlapListsPenetratedColliders) {
  const ColliderId a = world.AddCollider(Box({1.2f, 0, 0}, glm::vec3(0.5f)));
  const ColliderId b = world.AddCollider(Trunk({-1.0f, 0, 0}, 0.3f, 4.0f));
  world.AddCollider(Box({1.3f, 1.3f, 0}, glm::vec3(0.5f)));  // bounds overlap, shapes do not
  const ColliderId zone = world.AddCollider(Sphere({0, 0, 1.0f}, 0.5f, true));

  // The box starts at x = 0.7 and the trunk's side is at -0.7, both within the 1 m sphere. The
  // lists are compared in order, so ids are expected here in the order they were added.
  EXPECT_EQ(world.SphereOverlap({0, 0, 0}, 1.0f), (std::vector<ColliderId>{a, b}));
  EXPECT_EQ(world.SphereOverlap({0, 0, 0}, 1.0f, {.ignore_triggers = false}),
            (std::vector<ColliderId>{a, b, zone}));
  EXPECT_EQ(world.SphereOverlap({0, 0, 0}, 1.0f, {.ignore = a}), (std::vector<ColliderId>{b}));
  EXPECT_TRUE(world.SphereOverlap({0, 10, 0}, 1.0f).empty());
}

// The player's position is the capsule's centre: standing on the ground it is 0.9 m up, and the
// centres of the round ends lie 0.5 m above and below it.
constexpr float kPlayerRadius = 0.4f;
constexpr float kPlayerHeight = 1.8f;

TEST_F(PhysicsWorldTest, CapsuleIsPushedOutOfAWallAndATrunk) {
  world.AddCollider(Box({1.0f, 0, 0}, {0.5f, 2.0f, 2.0f}));  // wall face at x = 0.5
  const glm::vec3 out = world.ResolveCapsule({0.3f, 0, 0.2f}, kPlayerRadius, kPlayerHeight);
  // The wall face at 0.5 less the radius of 0.4 leaves x = 0.1. Height and Z must stay put, since
  // the shortest way out is straight along X.
  EXPECT_NEAR(out.x, 0.1f, 2e-3f);
  EXPECT_NEAR(out.y, 0.0f, 1e-3f);
  EXPECT_NEAR(out.z, 0.2f, 1e-3f);

  PhysicsWorld forest;
  forest.AddCollider(Trunk({0, 0, 0}, 0.3f, 8.0f));
  const glm::vec3 start(0.4f, 0.9f, 0.3f);  // 0.5 m from the trunk's axis, needs 0.7
  const glm::vec3 pushed = forest.ResolveCapsule(start, kPlayerRadius, kPlayerHeight);
  const glm::vec2 flat(pushed.x, pushed.z);
  EXPECT_NEAR(glm::length(flat), 0.7f, 2e-3f);
  // Checks that the push is radial: from (0.4, 0.3) it should lead to about (0.56, 0.42), the same
  // direction from the axis at 0.7 instead of 0.5.
  EXPECT_NEAR(glm::dot(glm::normalize(flat), glm::normalize(glm::vec2(start.x, start.z))), 1.0f,
              1e-3f);
  EXPECT_NEAR(pushed.y, start.y, 1e-3f);
}

TEST_F(PhysicsWorldTest, CapsuleWedgedInACornerClearsBothWalls) {
  world.AddCollider(Box({1.0f, 0, 0}, {0.5f, 2.0f, 3.0f}));   // face at x = 0.5
  world.AddCollider(Box({0, 0, 1.0f}, {3.0f, 2.0f, 0.5f}));   // face at z = 0.5
  const glm::vec3 out = world.ResolveCapsule({0.3f, 0, 0.35f}, kPlayerRadius, kPlayerHeight);
  EXPECT_LE(out.x, 0.1f + 2e-3f);
  EXPECT_LE(out.z, 0.1f + 2e-3f);
  // A second opinion from another query, with a sphere at the centre of the capsule's upper end.
  // It is 1 cm smaller, so mere touching does not count as overlap.
  EXPECT_TRUE(world.SphereOverlap(out + glm::vec3(0, 0.5f, 0), kPlayerRadius - 0.01f).empty());
}

TEST_F(PhysicsWorldTest, CapsulePushedOffAWallIntoATrunkSettlesClearOfBoth) {
  world.AddCollider(Box({1.0f, 0, 0}, {0.5f, 2.0f, 3.0f}));  // face at x = 0.5
  const glm::vec3 trunk(-0.5f, 0, 0.3f);
  world.AddCollider(Trunk(trunk, 0.3f, 8.0f));
  // Only the wall is touched at first; leaving it along X runs into the trunk.
  const glm::vec3 out = world.ResolveCapsule({0.3f, 0, 0.6f}, kPlayerRadius, kPlayerHeight);
  // The start is 0.85 m from the trunk's axis, but moving to x = 0.1 brings it to 0.67, under the
  // 0.7 needed. A single push straight off the trunk would give x of about 0.126, back into the
  // wall, so both limits hold only if the pushes go on until the capsule has slid along Z.
  EXPECT_LE(out.x, 0.1f + 5e-3f);
  EXPECT_GE(glm::length(glm::vec2(out.x - trunk.x, out.z - trunk.z)), 0.7f - 5e-3f);
}

TEST_F(PhysicsWorldTest, CapsuleIsLeftAloneWhenClearIgnoredOrInATrigger) {
  const ColliderId rock = world.AddCollider(Box({1.0f, 0, 0}, glm::vec3(0.5f)));
  world.AddCollider(Sphere({-0.5f, 0, 0}, 1.0f, true));
  const glm::vec3 clear(-0.2f, 0, 0);
  // Compared exactly: a capsule that needs no push comes back unchanged, even though this one
  // stands inside the trigger sphere.
  EXPECT_EQ(world.ResolveCapsule(clear, kPlayerRadius, kPlayerHeight), clear);
  const glm::vec3 inside(0.3f, 0, 0);
  EXPECT_EQ(world.ResolveCapsule(inside, kPlayerRadius, kPlayerHeight, {.ignore = rock}), inside);
  // Asking for triggers still does not make them push, so with the rock ignored nothing moves the
  // capsule.
  EXPECT_EQ(world.ResolveCapsule(inside, kPlayerRadius, kPlayerHeight,
                                 {.ignore_triggers = false, .ignore = rock}),
            inside);
}

TEST_F(TerrainTest, TriggersOnTheGroundReportWhatEntersButNotTheGround) {
  AddTerrain({0, 0, 0});
  const float ground = field.HeightAt(0, 0);
  ColliderDef hearing = Sphere({0, ground, 0}, 3.0f, true);
  hearing.kinematic = true;
  const ColliderId ears = world.AddCollider(hearing);
  const ColliderId stone = world.AddCollider(Box({2.0f, ground, 0}, glm::vec3(0.5f)));
  // The sphere is centred on the ground and so cuts into the terrain, yet only the stone is
  // listed.
  EXPECT_EQ(world.UpdateContacts(), (std::vector<ContactBegin>{{ears, stone}}));
  // Still on the ground but 6.5 m from the stone's near face, so a report here could only come
  // from the terrain.
  world.SetTransform(ears, {-5.0f, field.HeightAt(-5.0f, 0), 0}, kIdentity);
  EXPECT_TRUE(world.UpdateContacts().empty());
}

TEST_F(TerrainTest, CapsuleSunkIntoTheClearingRisesOntoIt) {
  AddTerrain({0, 0, 0});
  const float ground = field.HeightAt(0, 0);
  // The centre belongs 0.9 m above the ground, and taking off 0.3 puts the feet that far under it.
  const glm::vec3 sunk(0, ground + 0.5f * kPlayerHeight - 0.3f, 0);
  const glm::vec3 out = world.ResolveCapsule(sunk, kPlayerRadius, kPlayerHeight);
  EXPECT_NEAR(out.y, ground + 0.5f * kPlayerHeight, 2e-3f);
  EXPECT_NEAR(out.x, 0.0f, 1e-3f);
  // With heightfields left out of the query the same sunken capsule must come back exactly as
  // given.
  EXPECT_EQ(world.ResolveCapsule(sunk, kPlayerRadius, kPlayerHeight,
                                 {.ignore_heightfields = true}),
            sunk);
}

}  // namespace
}  // namespace bw::physics
