// Scene objects: hierarchy and paths, checked child access, activation through parents, world
// transforms through parents, reparenting that keeps the world pose, and component lookup.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::Recorder;

// Checks the scene tree by building small hierarchies in a new scene for each test and comparing
// what objects report with hand-worked values or with a separate recomputation. Most tests call
// the objects directly and read the result back at once, without running a frame. The exception
// drives one frame through the kit, because a parent change made inside an update callback has to
// wait. Float vectors are compared per axis within a tolerance, except in the test of kept world
// poses, which demands exact equality.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class SceneObjectTest : public test::KitFixture {
 protected:
  // The base SetUp runs first because the next line already uses engine_. The scene pointer is
  // only borrowed: nothing here deletes it.
  void SetUp() override {
    KitFixture::SetUp();
    scene_ = &engine_->NewScene("t");
  }
  Scene* scene_ = nullptr;
};

TEST_F(SceneObjectTest, PathsAndLookups) {
  SceneObject& canvas = scene_->CreateObject("Canvas");
  SceneObject& panel = canvas.CreateChild("PausePanel");
  SceneObject& resume = panel.CreateChild("Resume");
  EXPECT_EQ(resume.path(), "Canvas/PausePanel/Resume");
  // A scene lookup starts with the root object's name, while a lookup on an object starts below
  // it, so Canvas leaves its own name out. A path that matches nothing gives nullptr instead of
  // throwing.
  EXPECT_EQ(scene_->Find("Canvas/PausePanel/Resume"), &resume);
  EXPECT_EQ(canvas.Find("PausePanel/Resume"), &resume);
  EXPECT_EQ(canvas.Find(""), &canvas);
  EXPECT_EQ(canvas.Find("PausePanel/Nope"), nullptr);
  EXPECT_EQ(scene_->Find("Nope"), nullptr);
  EXPECT_EQ(engine_->FindObject("Canvas/PausePanel"), &panel);
  EXPECT_EQ(resume.parent(), &panel);
  EXPECT_EQ(resume.scene(), scene_);
  EXPECT_EQ(resume.tag(), "Untagged");
}

TEST_F(SceneObjectTest, ChildIndexIsChecked) {
  SceneObject& o = scene_->CreateObject("O");
  o.CreateChild("a");
  o.CreateChild("b");
  // Two children make 0 and 1 the only valid indices, so 2 in the list below is the first one past
  // the end.
  EXPECT_EQ(o.childCount(), 2);
  EXPECT_EQ(o.child(1).name(), "b");
  // 2^32 and 2^32 + 1 would wrap to children 0 and 1 where size_t has 32 bits.
  for (long long bad : {-1LL, 2LL, 1LL << 32, (1LL << 32) + 1, 1LL << 40, -(1LL << 32)})
    EXPECT_THROW(o.child(bad), IndexOutOfRangeError) << bad;
}

TEST_F(SceneObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
  SceneObject& a = scene_->CreateObject("A");
  SceneObject& b = a.CreateChild("B");
  SceneObject& c = b.CreateChild("C");
  EXPECT_TRUE(c.activeInHierarchy());
  b.SetActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  // Hiding B leaves C's own flag alone; only the combined state changes. That is why C comes back
  // later without being set active itself.
  EXPECT_TRUE(c.activeSelf());
  // A is hidden before B is shown again, so C's direct parent is active while its grandparent is
  // not. A check that looked only one level up would wrongly report C as active.
  a.SetActive(false);
  b.SetActive(true);
  EXPECT_FALSE(c.activeInHierarchy()) << "A is still hidden";
  a.SetActive(true);
  EXPECT_TRUE(c.activeInHierarchy());
}

TEST_F(SceneObjectTest, WorldPoseGoesThroughEveryParent) {
  SceneObject& base = scene_->CreateObject("Base");
  base.SetLocalPosition({10, 0, 0});
  base.SetLocalEulerAngles({0, 90, 0});
  base.SetLocalScale(Vec3(2.0f));
  SceneObject& arm = base.CreateChild("Arm");
  arm.SetLocalPosition({1, 0, 0});
  arm.SetLocalEulerAngles({0, 90, 0});
  SceneObject& hand = arm.CreateChild("Hand");
  hand.SetLocalPosition({0, 0, -1});

  // Yaw 90 turns +X into -Z; the parent's scale doubles the offset.
  ExpectNear(arm.position(), {10, 0, -2});
  // Arm faces 180 degrees of yaw in the world, so its local -Z points to world +Z.
  ExpectNear(hand.position(), {10, 0, 0});
  ExpectNear(hand.forward(), {0, 0, 1});
  EXPECT_NEAR(AngleBetween(hand.rotation(), QuatFromEuler({0, 180, 0})), 0.0f, 1e-3f);

  // World setters must undo the parents' yaw and scale to find the local values. Reading back the
  // same world values shows that both directions agree.
  hand.SetPosition({0, 5, 0});
  ExpectNear(hand.position(), {0, 5, 0});
  hand.SetEulerAngles({0, 30, 0});
  ExpectNear(hand.eulerAngles(), {0, 30, 0}, 1e-3f);
}

// The world pose worked out from scratch, from the local transforms up the chain.
Mat4 FreshWorldMatrix(const SceneObject& o) {
  return o.parent() ? FreshWorldMatrix(*o.parent()) * o.localMatrix() : o.localMatrix();
}
Quat FreshWorldRotation(const SceneObject& o) {
  // Normalizes after each product, from the root down, and returns a root's rotation untouched.
  // The test compares with exact equality, so a different order of products or normalizations
  // could differ in the last bits and fail.
  return o.parent() ? glm::normalize(FreshWorldRotation(*o.parent()) * o.localRotation()) : o.localRotation();
}

TEST_F(SceneObjectTest, WorldPoseIsNeverStaleAfterAChangeUpTheChain) {
  // The world pose is kept between reads; each change below must show in the grandchild's next
  // read, exactly as a fresh computation gives it.
  SceneObject& base = scene_->CreateObject("Base");
  SceneObject& arm = base.CreateChild("Arm");
  arm.SetLocalPosition({1, 0, 0});
  SceneObject& hand = arm.CreateChild("Hand");
  hand.SetLocalPosition({0, 0, -1});
  SceneObject& other = scene_->CreateObject("Other");
  other.SetLocalPosition({0, 7, 0});
  // The changes add up and their order matters: moving base proves nothing about the old parent
  // until arm has gone to other. The lambdas hold references, so each acts on the live objects.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"base moves", [&] { base.SetLocalPosition({10, 0, 0}); }},
      {"base turns", [&] { base.SetLocalEulerAngles({0, 90, 0}); }},
      {"base grows", [&] { base.SetLocalScale(Vec3(2.0f)); }},
      {"arm turns about itself", [&] { arm.RotateSelf({0, 45, 0}); }},
      {"arm is set in world space", [&] { arm.SetPosition({-3, 2, 1}); }},
      {"hand moves", [&] { hand.SetLocalPosition({0, 1, -1}); }},
      {"arm moves to another parent", [&] { arm.SetParent(&other); }},
      {"the new parent turns", [&] { other.SetLocalEulerAngles({30, 0, 0}); }},
      {"the old parent moves and must not matter", [&] { base.SetLocalPosition({-50, 0, 0}); }},
      {"arm goes back to the root", [&] { arm.SetParent(nullptr); }},
  };
  // Each round reads the pose, makes one change and reads again. Without the first read there
  // might be no kept value to go stale, and the check could pass for nothing.
  for (const auto& [what, change] : changes) {
    (void)hand.worldMatrix(), (void)hand.rotation(), (void)hand.position();  // fill what is kept
    change();
    EXPECT_EQ(hand.worldMatrix(), FreshWorldMatrix(hand)) << what;
    EXPECT_EQ(hand.rotation(), FreshWorldRotation(hand)) << what;
    // Takes the parent's matrix times the local position, not the last column of the full product,
    // so that the rounding matches for the exact comparison.
    EXPECT_EQ(hand.position(), Vec3(FreshWorldMatrix(*hand.parent()) * glm::vec4(hand.localPosition(), 1.0f)))
        << what;
  }
}

TEST_F(SceneObjectTest, SetParentKeepsTheWorldPose) {
  SceneObject& holder = scene_->CreateObject("Holder");
  holder.SetLocalPosition({3, 1, -2});
  holder.SetLocalEulerAngles({10, 40, 0});
  holder.SetLocalScale(Vec3(1.5f));
  SceneObject& item = scene_->CreateObject("Item");
  item.SetLocalPosition({-4, 2, 7});
  item.SetLocalEulerAngles({0, 200, 15});
  const Vec3 pos = item.position();
  const Quat rot = item.rotation();

  item.SetParent(&holder);
  EXPECT_EQ(item.parent(), &holder);
  // Two roots existed before, so a count of one shows that Item left the root list when it gained
  // a parent.
  EXPECT_EQ(scene_->roots().size(), 1u);
  ExpectNear(item.position(), pos);
  EXPECT_NEAR(AngleBetween(item.rotation(), rot), 0.0f, 0.05f);
  EXPECT_EQ(item.path(), "Holder/Item");

  item.SetParent(nullptr);
  EXPECT_EQ(item.parent(), nullptr);
  EXPECT_EQ(scene_->Find("Item"), &item);
  ExpectNear(item.position(), pos);
  EXPECT_NEAR(AngleBetween(item.rotation(), rot), 0.0f, 0.05f);
}

TEST_F(SceneObjectTest, ParentingUnderItsOwnDescendantIsRefused) {
  SceneObject& a = scene_->CreateObject("A");
  SceneObject& b = a.CreateChild("B");
  // Either call would close a loop in the parent chain, and a walk up to the root, such as
  // FreshWorldMatrix makes, would never end. The last check shows that the refused calls left B in
  // place.
  EXPECT_THROW(a.SetParent(&b), EngineError);
  EXPECT_THROW(a.SetParent(&a), EngineError);
  EXPECT_EQ(b.parent(), &a);
}

TEST_F(SceneObjectTest, ReparentingDuringAFrameHappensAtItsEnd) {
  SceneObject& target = scene_->CreateObject("Target");
  SceneObject& mover = scene_->CreateObject("Mover");
  Recorder& r = mover.AddComponent<Recorder>();
  // Starts as the target, not null, so the null check below also fails if the callback never runs.
  SceneObject* parentSeenInFrame = &target;
  r.onUpdate = [&](Recorder& self) {
    // Moves only on the first update; later ones leave the tree alone.
    if (self.updates != 1) return;
    mover.SetParent(&target);
    parentSeenInFrame = mover.parent();
  };
  Frames(1);
  EXPECT_EQ(parentSeenInFrame, nullptr) << "the tree does not change under the engine's walk";
  EXPECT_EQ(mover.parent(), &target);
}

TEST_F(SceneObjectTest, LookAtAndRotateSelf) {
  SceneObject& eye = scene_->CreateObject("Eye");
  eye.SetPosition({1, 2, 3});
  eye.LookAt({1, 2, -7});
  ExpectNear(eye.forward(), {0, 0, -1});
  // From (1, 2, 3) to (11, 2, 3) the offset is (10, 0, 0), so forward becomes +X. The turn is
  // level, so up stays +Y.
  eye.LookAt({11, 2, 3});
  ExpectNear(eye.forward(), {1, 0, 0});
  ExpectNear(eye.up(), {0, 1, 0});

  SceneObject& turret = scene_->CreateObject("Turret");
  turret.SetLocalEulerAngles({0, 90, 0});
  turret.RotateSelf({0, 0, 90});  // roll about its own forward, which now points at -X
  ExpectNear(turret.forward(), {-1, 0, 0});
  // The roll takes local right from +X to +Y, and the yaw of 90 about Y leaves +Y where it is.
  // Applying the turn about world axes would give another result.
  ExpectNear(turret.right(), {0, 1, 0});
}

TEST_F(SceneObjectTest, ComponentLookups) {
  SceneObject& root = scene_->CreateObject("Root");
  Recorder& top = root.AddComponent<Recorder>();
  SceneObject& kid = root.CreateChild("Kid");
  Recorder& low = kid.AddComponent<Recorder>();
  Recorder& low2 = kid.AddComponent<Recorder>();
  EXPECT_EQ(root.GetComponent<Recorder>(), &top);
  EXPECT_EQ(root.GetComponent<test::Marker>(), nullptr);
  EXPECT_EQ(kid.GetComponents<Recorder>(), (std::vector<Recorder*>{&low, &low2}));
  // The search includes the object itself, first, then its descendants; components on one object
  // come in the order they were added.
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&top, &low, &low2}));
  // Asking for the base type matches every component, here one on Root and two on Kid.
  EXPECT_EQ(root.GetComponentsInChildren<Component>().size(), 3u);
  // Caught by hand because the message must be read too: it has to name the missing type. FAIL
  // keeps a call that does not throw from passing unnoticed.
  try {
    root.RequireComponent<test::Marker>();
    FAIL() << "expected MissingError";
  } catch (const MissingError& e) {
    EXPECT_NE(std::string(e.what()).find("bw::test::Marker"), std::string::npos) << e.what();
  }
  // Adds a component by a type looked up by name at run time. The result of Find is dereferenced
  // unchecked, so KitMarker must already be registered.
  Component& made = root.AddComponent(*TypeRegistry::Global().Find("KitMarker"));
  EXPECT_EQ(made.typeName(), "KitMarker");
  EXPECT_EQ(&made.gameObject(), &root);
}

}  // namespace
}  // namespace bw
