// The damage routine and the hit routine: a dead creature ignores damage, the kit's death
// handling runs before OnKilled and leaves the creature in place, hit zones forward with their
// multipliers (a heart inside the body is found), "bulletShot" is written on the hit paths
// only, and a fault in OnKilled reaches the firing weapon.
// Depends on: KitTestScene.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "KitTestScene.h"
#include "platform/engine/Engine.h"

namespace bw {
namespace {

// Follows damage from a direct call or a fired shot through to the creature's hit points, its
// death hook, the log, and the wounds and blood trail it records. WatchedCreature overrides the
// hook to count deaths, note whether the AI was still enabled, and throw on request. Tests of the
// damage rules call ApplyDamage on a bare creature; tests of hits aim the player's rifle at a deer
// turned broadside and compare state before and after. Shots depend on timing, so those that
// follow another wait out the rifle's reload first.
class WatchedCreature : public kit::CreatureDamage {
 public:
  int kills = 0;
  bool aiEnabledAtKill = true;
  bool throwOnKill = false;

 protected:
  void OnKilled() override {
    // Counted before the possible throw, so a test can still see that the hook ran when it faults.
    ++kills;
    if (auto* brain = ai()) aiEnabledAtKill = brain->enabled();
    if (throwOnKill) throw std::runtime_error("hook fault");
  }
};

class CreatureDamageTest : public test::KitSceneTest {
 protected:
  WatchedCreature& Watched(float hp, bool withAi = true) {
    SceneObject& o = Object("Beast", {0, 0, -20});
    // The object stays inactive while it is put together, so the hit points and the optional AI
    // are in place when it is activated.
    o.SetActive(false);
    auto& c = o.AddComponent<WatchedCreature>();
    c.hitPoints = hp;
    if (withAi) o.AddComponent<kit::AnimalAI>();
    o.SetActive(true);
    return c;
  }
  int BulletLines() const {
    const auto& l = engine_->log().lines();
    // Only lines that consist of exactly this word count; a longer line containing it would not.
    return static_cast<int>(std::count(l.begin(), l.end(), std::string("bulletShot")));
  }
};

TEST_F(CreatureDamageTest, ADeadCreatureIgnoresFurtherDamage) {
  auto& c = Watched(30);
  c.ApplyDamage(20);
  EXPECT_FLOAT_EQ(c.hitPoints, 10);
  EXPECT_EQ(c.kills, 0);
  c.ApplyDamage(25);
  // Hit points are not clamped at zero: 10 - 25 leaves -15. The later 50 changes nothing because
  // the creature is already dead, and the hook does not run a second time.
  EXPECT_FLOAT_EQ(c.hitPoints, -15);
  EXPECT_EQ(c.kills, 1);
  c.ApplyDamage(50);
  EXPECT_FLOAT_EQ(c.hitPoints, -15);
  EXPECT_EQ(c.kills, 1);
}

TEST_F(CreatureDamageTest, DeathHandlingStopsTheAnimalBeforeOnKilledAndKeepsIt) {
  auto& c = Watched(10);
  Frames(1);
  c.ApplyDamage(10);  // exactly to 0 is death
  EXPECT_EQ(c.kills, 1);
  EXPECT_FALSE(c.aiEnabledAtKill) << "the AI was already off when the hook ran";
  // The position is taken after the death, so any movement during the next 2.5 seconds would show
  // up in the comparison below.
  const Vec3 at = c.gameObject().position();
  Advance(2.5);
  ASSERT_NE(engine_->FindObject("Beast"), nullptr) << "the kit destroys nothing";
  EXPECT_TRUE(c.enabled());
  EXPECT_EQ(c.gameObject().position(), at) << "the animal stopped";
}

TEST_F(CreatureDamageTest, ShotsReachTheRightZoneWithItsMultiplier) {
  auto& w = Player({0, 0, 0}, 0);
  // The large hit points keep the deer alive from one shot to the next; a dead one would ignore
  // damage, and the later differences would read 0.
  auto& deer = Deer("Deer", {0, 0, -25}, 1000);
  deer.gameObject().SetLocalEulerAngles({0, 90, 0});  // broadside: facing -X
  Frames(1);
  const float dmg = w.rifle().damage;
  struct Case {
    const char* object;  // null: the body
    float multiplier;
  } cases[] = {{"Head", 4.0f}, {"Heart", 3.0f}, {"Legs", 0.5f}, {nullptr, 1.0f}};
  for (const Case& k : cases) {
    const float before = deer.hitPoints;
    // Zones are aimed at through their collider's centre. The body point is given in the deer's
    // own frame, 0.95 up and 0.4 forward, and rotated with it.
    Vec3 aim = k.object ? ZoneObject(deer, k.object).GetComponent<Collider>()->ShapePosition()
                        : deer.gameObject().position() + deer.gameObject().rotation() * Vec3(0, 0.95f, 0.4f);
    controller->LookAt(aim);
    ASSERT_TRUE(w.Fire());
    EXPECT_FLOAT_EQ(before - deer.hitPoints, dmg * k.multiplier) << (k.object ? k.object : "body");
    // The rifle must be ready again before the next case, or Fire would return false.
    Advance(w.rifle().reloadTime + w.rifle().fireInterval);
  }
}

TEST_F(CreatureDamageTest, BulletShotIsLoggedOnHitPathsOnly) {
  auto& w = Player({0, 0, 0}, 6);
  auto& deer = Deer("Deer", {0, 0, -25}, 100);
  deer.gameObject().SetLocalEulerAngles({0, 90, 0});  // broadside
  // Stands off to the side of the line to the deer, to give the first shot something that is not a
  // creature.
  Tree({6, 0, -20});
  Frames(1);
  auto shoot = [&](Vec3 at) {
    // Waiting before every shot, the first included, lets the calls below follow one another
    // without their own delays.
    Advance(w.rifle().reloadTime + 0.1);
    controller->LookAt(at);
    ASSERT_TRUE(w.Fire());
  };
  const Vec3 legs = ZoneObject(deer, "Legs").GetComponent<Collider>()->ShapePosition();
  shoot(Vec3(6, 2, -20));
  EXPECT_EQ(w.lastOutcome(), kit::ShotOutcome::Scenery);
  EXPECT_EQ(BulletLines(), 0);
  shoot(legs);  // 120 * 0.5
  EXPECT_EQ(w.lastOutcome(), kit::ShotOutcome::Zone);
  EXPECT_EQ(BulletLines(), 1);
  // The leg shot took 60 of the 100 hit points. The body has no multiplier, so its 120 is more
  // than the remaining 40.
  shoot(deer.gameObject().position() + deer.gameObject().rotation() * Vec3(0, 0.95f, 0.4f));  // body: dead now
  EXPECT_EQ(w.lastOutcome(), kit::ShotOutcome::Direct);
  EXPECT_FALSE(deer.alive());
  EXPECT_EQ(BulletLines(), 2);
  shoot(legs);
  EXPECT_EQ(w.lastOutcome(), kit::ShotOutcome::DeadZone);
  EXPECT_EQ(BulletLines(), 2) << "a zone of a dead creature writes nothing";
}

TEST_F(CreatureDamageTest, HitsOnALivingCreatureLeaveWoundsWhereTheyStruckAndATrail) {
  auto& w = Player({0, 0, 0}, 6);
  auto& deer = Deer("Deer", {0, 0, -25}, 1000);
  deer.gameObject().SetLocalEulerAngles({0, 90, 0});  // broadside
  Frames(1);
  const Vec3 legs = ZoneObject(deer, "Legs").GetComponent<Collider>()->ShapePosition();
  controller->LookAt(legs);
  ASSERT_TRUE(w.Fire());
  ASSERT_EQ(deer.wounds().size(), 1u);
  // Recorded in the creature's frame, so it stays on the body when the body moves.
  const kit::CreatureDamage::Wound wound = deer.wounds()[0];
  // Taking the local point back through the world matrix must give the point the shot struck, here
  // to within a thousandth of a unit.
  EXPECT_LT(glm::distance(Vec3(deer.gameObject().worldMatrix() * glm::vec4(wound.local, 1.0f)), w.lastHit()->point), 1e-3f);
  deer.gameObject().SetPosition({3, 0, -25});
  // Only the object moved, so the stored local point must be unchanged; a wound kept in world
  // space would be left behind.
  EXPECT_LT(glm::distance(deer.wounds()[0].local, wound.local), 1e-6f);
  ASSERT_EQ(deer.bloodTrail().size(), 1u);
  // Moving on, the wounded creature drops blood about every stride, and no more than it keeps.
  for (int i = 0; i < 80; ++i) {
    // Each frame moves the creature one unit, so 80 frames offer enough drops to fill the trail
    // and show that its size stops at kMaxTrail.
    deer.gameObject().SetPosition({3.0f + static_cast<float>(i), 0, -25});
    Frames(1);
  }
  EXPECT_EQ(deer.bloodTrail().size(), kit::CreatureDamage::kMaxTrail);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_GT(glm::distance(deer.bloodTrail()[i], deer.bloodTrail()[i - 1]), 0.9f);
  }
}

TEST_F(CreatureDamageTest, AFaultInOnKilledReachesTheFiringWeapon) {
  auto& w = Player({0, 0, 0}, 6);
  SceneObject& o = Object("Beast", {0, 0, -20});
  o.SetActive(false);
  auto& c = o.AddComponent<WatchedCreature>();
  // With a single hit point left, the one shot is sure to kill and so to reach the throwing hook.
  c.hitPoints = 1;
  c.throwOnKill = true;
  // This creature is built by hand, so it needs a collider of its own for the shot to find.
  auto& body = o.AddComponent<SphereCollider>();
  body.kinematic = true;
  o.SetActive(true);
  Frames(1);
  controller->LookAt(o.position());
  const int before = w.rounds();
  // The exception passes from the hook through the damage routine and out of Fire without being
  // swallowed on the way.
  EXPECT_THROW(w.Fire(), std::runtime_error);
  EXPECT_EQ(c.kills, 1);
  EXPECT_EQ(w.rounds(), before - 1) << "the shot's bookkeeping was done before the damage";
}

}  // namespace
}  // namespace bw
