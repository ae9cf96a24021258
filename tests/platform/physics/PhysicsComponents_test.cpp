// Physics in the engine: trigger contacts reach the components of both objects once per
// overlap, ray casts find the nearer solid collider and skip triggers and inactive objects,
// kinematic colliders follow their objects, and the terrain component stands where its object
// is. Depends on: the engine fixture, the physics components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/physics/Terrain.h"
#include "support/EngineFixture.h"

namespace bw {
namespace {

// Drives colliders through scene objects in a running engine, not through the physics world
// directly. The fixture installs physics, then opens a scene; Object places a named, tagged object
// and Add configures a component before it goes live. Contact tests move an object, run frames and
// then read the strings the recorder has gathered, while ray casts are asked straight after a
// change. The recorder's list is not cleared during a test, so the sizes checked later are running
// totals.
class TouchRecorder : public Component {
 public:
  std::vector<std::string> touched;
  // Notes the other side of the contact, so a rock both named and tagged Rock reads as "Rock:Rock"
  // in the probe's list.
  void OnTriggerEnter(Collider& other) override { touched.push_back(other.gameObject().name() + ":" + other.tag()); }
};

class PhysicsComponentsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Must come before colliders are added: in an engine without it a collider reports inWorld()
    // as false, as the last test shows.
    InstallPhysics(*engine_);
    engine_->NewScene("Physics");
  }

  SceneObject& Object(const std::string& name, Vec3 pos, const std::string& tag = "Untagged") {
    SceneObject& o = engine_->currentScene().CreateObject(name);
    o.SetLocalPosition(pos);
    o.SetTag(tag);
    return o;
  }

  // Adds a component with its fields set before it enters the world, as a scene file would.
  template <class T, class F>
  T& Add(SceneObject& o, F&& setup) {
    return test::AddConfigured<T>(o, std::forward<F>(setup));
  }
};

TEST_F(PhysicsComponentsTest, TriggerContactReachesBothObjectsOncePerOverlap) {
  SceneObject& rock = Object("Rock", {0, 0, 0}, "Rock");
  Add<BoxCollider>(rock, [](BoxCollider&) {});
  auto& rockEars = rock.AddComponent<TouchRecorder>();
  SceneObject& probe = Object("Probe", {5, 0, 0}, "Bullet");
  Add<SphereCollider>(probe, [](SphereCollider& s) {
    s.isTrigger = true;
    s.kinematic = true;
    s.radius = 0.5f;
  });
  auto& probeEars = probe.AddComponent<TouchRecorder>();
  // At x = 5 the probe's sphere begins at 4.5, well clear of the rock, so an entry here would be a
  // false contact.
  Frames(2);
  EXPECT_TRUE(rockEars.touched.empty());

  probe.SetLocalPosition({0.6f, 0, 0});
  // Five frames inside one overlap: a contact repeated per frame would leave five entries, not the
  // single one expected.
  Frames(5);
  EXPECT_EQ(rockEars.touched, std::vector<std::string>{"Probe:Bullet"});
  EXPECT_EQ(probeEars.touched, std::vector<std::string>{"Rock:Rock"});

  // Leaving and coming back is a new contact.
  probe.SetLocalPosition({5, 0, 0});
  // A frame has to run while the two are apart, so that the end of the overlap is noticed before
  // the probe returns.
  Frames(1);
  probe.SetLocalPosition({0.6f, 0, 0});
  Frames(1);
  EXPECT_EQ(rockEars.touched.size(), 2u);
  EXPECT_EQ(probeEars.touched.size(), 2u);

  // A disabled component hears nothing; the rest of its object still does.
  probe.SetLocalPosition({5, 0, 0});
  Frames(1);
  rockEars.SetEnabled(false);
  probe.SetLocalPosition({0.6f, 0, 0});
  Frames(1);
  EXPECT_EQ(rockEars.touched.size(), 2u);
  EXPECT_EQ(probeEars.touched.size(), 3u);
}

TEST_F(PhysicsComponentsTest, RaycastHitsTheNearerSolidColliderAndSkipsTriggersAndInactiveObjects) {
  SceneObject& zone = Object("Zone", {0, 0, -2});
  // The trigger stands first on the ray, so a cast that counted it by default would return it
  // instead of the near box.
  auto& trigger = Add<BoxCollider>(zone, [](BoxCollider& b) { b.isTrigger = true; });
  SceneObject& nearObj = Object("Near", {0, 0, -5});
  auto& nearBox = Add<BoxCollider>(nearObj, [](BoxCollider&) {});
  SceneObject& farObj = Object("Far", {0, 0, -10});
  auto& farBox = Add<BoxCollider>(farObj, [](BoxCollider& b) { b.size = Vec3(4.0f); });

  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &nearBox);
  // The default box is 1 m wide, so its near face lies at 5 - 0.5 = 4.5 m, and the normal points
  // back along +Z towards the ray's start.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3);
  EXPECT_NEAR(hit->point.z, -4.5f, 1e-3);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3);

  RaycastOptions withTriggers;
  withTriggers.includeTriggers = true;
  EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100, withTriggers)->collider, &trigger);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 4.0f)) << "the near box starts past 4 m";

  nearObj.SetActive(false);
  EXPECT_FALSE(nearBox.inWorld());
  EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100)->collider, &farBox);
  nearObj.SetActive(true);
  EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100)->collider, &nearBox);

  Component::Destroy(nearObj);
  // Destroy is given a frame before the cast, whereas the SetActive calls above are checked at
  // once.
  Frames(1);
  EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100)->collider, &farBox);
}

TEST_F(PhysicsComponentsTest, KinematicCollidersFollowTheirObjectsAndStaticOnesStay) {
  SceneObject& mover = Object("Mover", {0, 0, -5});
  auto& moving = Add<SphereCollider>(mover, [](SphereCollider& s) { s.kinematic = true; });
  SceneObject& post = Object("Post", {0, 0, -8});
  auto& still = Add<SphereCollider>(post, [](SphereCollider&) {});

  mover.SetLocalPosition({3, 0, -5});
  post.SetLocalPosition({-3, 0, -8});
  EXPECT_EQ(Physics::Raycast({3, 0, 0}, {0, 0, -1}, 100)->collider, &moving) << "seen where it now is, before any frame";
  // The ray runs down x = 0, past the mover's old place at z = -5, to where the post entered at z
  // = -8. It therefore also shows that the mover left nothing behind.
  EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100)->collider, &still) << "a static collider stays where it entered";

  // A child collider with an offset follows its parent's turn.
  SceneObject& body = Object("Body", {0, 0, -20});
  SceneObject& head = body.CreateChild("Head");
  auto& headBall = Add<SphereCollider>(head, [](SphereCollider& s) {
    s.kinematic = true;
    s.radius = 0.2f;
    s.center = Vec3(0, 0, -1);
  });
  body.SetLocalEulerAngles({0, 90, 0});  // local -Z now points along world -X
  // The turn takes the offset (0, 0, -1) to (-1, 0, 0), putting the ball at (-1, 0, -20), right
  // under this ray. Unturned it would sit at (0, 0, -21), and its 0.2 m radius would be missed.
  auto hit = Physics::Raycast({-1, 5, -20}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &headBall);
}

TEST_F(PhysicsComponentsTest, TerrainStandsAtItsObjectAndIsTheActiveGround) {
  SceneObject& ground = Object("Ground", {10, 2, 0}, "Terrain");
  auto& t = Add<Terrain>(ground, [](Terrain& t) {
    t.seed = 7;
    t.resolution = 33;
    t.size = 64;
    t.height = 10;
  });
  EXPECT_EQ(Terrain::Active(), &t);
  // World (30, 17) less the object's (10, 0) is (20, 17) on the field, and the object's height of
  // 2 is added on top.
  EXPECT_FLOAT_EQ(t.HeightAt(30, 17), 2.0f + t.field().HeightAt(20, 17));
  auto hit = Physics::Raycast({30, 60, 17}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &t);
  EXPECT_EQ(hit->collider->tag(), "Terrain");
  // Loose on purpose: the ray meets flat triangles, while HeightAt blends the corners of a grid
  // cell.
  EXPECT_NEAR(hit->point.y, t.HeightAt(30, 17), 0.35f);

  // A second enabled terrain is the ground until it goes.
  SceneObject& other = Object("Other", {0, 0, 0});
  auto& t2 = Add<Terrain>(other, [](Terrain& t) { t.resolution = 17; t.size = 32; });
  EXPECT_EQ(Terrain::Active(), &t2);
  other.SetActive(false);
  EXPECT_EQ(Terrain::Active(), &t);
}

TEST_F(PhysicsComponentsTest, WithoutPhysicsCollidersStayOutAndRaysHitNothing) {
  // The fixture's engine is destroyed before the bare one is built, so the two do not exist side
  // by side.
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  engine_->log().SetSink([](std::string_view) {});
  engine_->NewScene("Bare");
  SceneObject& box = Object("Box", {0, 0, -5});
  auto& c = box.AddComponent<BoxCollider>();
  EXPECT_FALSE(c.inWorld());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100));
}

}  // namespace
}  // namespace bw
