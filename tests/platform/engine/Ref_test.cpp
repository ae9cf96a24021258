// Checked references and lists: unassigned and destroyed targets throw NullReferenceError, a
// reused slot never revives an old reference, and list indices outside the list (negative
// included) throw IndexOutOfRangeError.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/Ref.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::Marker;
using test::Recorder;

class RefTest : public test::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    scene_ = &engine_->NewScene("t");
  }
  // Destroys `o` and ends the frame so it is really gone.
  void Kill(SceneObject& o) {
    Component::Destroy(o);
    Frames(1);
  }
  Scene* scene_ = nullptr;
};

std::string Message(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST_F(RefTest, UnassignedReferenceThrows) {
  ObjectRef r;
  Ref<Marker> m;
  EXPECT_FALSE(r.assigned());
  EXPECT_FALSE(r.alive());
  EXPECT_EQ(r.get(), nullptr);
  EXPECT_THROW(*r, NullReferenceError);
  EXPECT_THROW(r->name(), NullReferenceError);
  EXPECT_THROW((void)m->label, NullReferenceError);
  EXPECT_NE(Message([&] { (void)*r; }).find("unassigned"), std::string::npos);
  ObjectRef fromNull = static_cast<SceneObject*>(nullptr);
  EXPECT_FALSE(fromNull.assigned());
}

TEST_F(RefTest, DestroyedTargetThrowsAndStaysAssigned) {
  SceneObject& o = scene_->CreateObject("Gone");
  Marker& mk = o.AddComponent<Marker>();
  ObjectRef r = o;
  Ref<Marker> m = &mk;
  EXPECT_EQ(&*r, &o);
  EXPECT_EQ(m.get(), &mk);
  Kill(o);
  EXPECT_TRUE(r.assigned());
  EXPECT_FALSE(r.alive());
  EXPECT_FALSE(m.alive());
  EXPECT_THROW(*r, NullReferenceError);
  EXPECT_THROW((void)m->label, NullReferenceError);
  EXPECT_NE(Message([&] { (void)*m; }).find("destroyed"), std::string::npos);
  r.reset();
  EXPECT_FALSE(r.assigned());
}

TEST_F(RefTest, ReusedSlotDoesNotReviveAnOldReference) {
  SceneObject& first = scene_->CreateObject("First");
  Marker& firstMarker = first.AddComponent<Marker>();
  ObjectRef oldObject = first;
  Ref<Marker> oldMarker = firstMarker;
  Kill(first);

  // The slot maps hand freed slots out again first, so these take the same slots.
  SceneObject& second = scene_->CreateObject("Second");
  Marker& secondMarker = second.AddComponent<Marker>();
  ASSERT_EQ(second.handle().index, oldObject.handle().index);
  ASSERT_EQ(secondMarker.handle().index, oldMarker.handle().index);
  EXPECT_NE(second.handle().generation, oldObject.handle().generation);
  EXPECT_EQ(oldObject.get(), nullptr);
  EXPECT_EQ(oldMarker.get(), nullptr);
  EXPECT_EQ(ObjectRef(second).get(), &second);
}

// A class-wide reference kept from one engine (as a manager's `instance` is) must not resolve in
// the next engine, even where a component of another type sits in the very same slot with the
// very same generation: reading it as its old type would be undefined behaviour.
TEST_F(RefTest, ReferenceFromAnEarlierEngineNeverResolvesInTheNext) {
  static Ref<Marker> kept;
  static ObjectRef keptObject;
  {
    Scene& s = engine_->NewScene("first");
    SceneObject& o = s.CreateObject("Kept");
    kept = o.AddComponent<Marker>();
    keptObject = o;
  }
  const Handle oldComponent = kept.handle(), oldObject = keptObject.handle();
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  engine_->log().SetSink([](std::string_view) {});
  Scene& s = engine_->NewScene("second");
  SceneObject& o = s.CreateObject("Other");
  Recorder& other = o.AddComponent<Recorder>();
  // The probe only means something while the new engine reuses the old numbers.
  ASSERT_EQ(other.handle().index, oldComponent.index);
  ASSERT_EQ(other.handle().generation, oldComponent.generation);
  ASSERT_EQ(o.handle().index, oldObject.index);
  ASSERT_EQ(o.handle().generation, oldObject.generation);

  EXPECT_EQ(kept.get(), nullptr);
  EXPECT_EQ(keptObject.get(), nullptr);
  EXPECT_THROW((void)kept->label, NullReferenceError);
  EXPECT_THROW(keptObject->name(), NullReferenceError);
  EXPECT_EQ(Ref<Recorder>(other).get(), &other);
  kept.reset();
  keptObject.reset();
}

TEST_F(RefTest, ReferencesToTheReplacedSceneGoNull) {
  ObjectRef r = scene_->CreateObject("Old");
  engine_->NewScene("next");
  EXPECT_FALSE(r.alive());
}

TEST(SlotMap, StaleHandlesStopResolving) {
  SlotMap<int> map;
  int a = 1, b = 2;
  Handle h = map.Insert(&a);
  EXPECT_EQ(map.Get(h), &a);
  map.Erase(h);
  map.Erase(h);  // a second erase of a stale handle changes nothing
  Handle h2 = map.Insert(&b);
  EXPECT_EQ(h2.index, h.index);
  EXPECT_EQ(map.Get(h), nullptr);
  EXPECT_EQ(map.Get(h2), &b);
  EXPECT_EQ(map.Get(Handle{}), nullptr);
  EXPECT_EQ(map.Get(Handle{99, 1}), nullptr);
  EXPECT_TRUE(Handle{}.null());
}

TEST(SlotMap, HandlesOfAnotherMapNeverResolve) {
  SlotMap<int> first(1), second(2);
  int a = 1, b = 2;
  const Handle h = first.Insert(&a);
  const Handle h2 = second.Insert(&b);
  ASSERT_EQ(h.index, h2.index);
  ASSERT_EQ(h.generation, h2.generation);
  EXPECT_EQ(second.Get(h), nullptr);
  second.Erase(h);  // another map's handle frees nothing here
  EXPECT_EQ(second.Get(h2), &b);
  EXPECT_EQ(first.Get(h), &a);
}

TEST_F(RefTest, CheckedListRejectsEveryIndexOutsideIt) {
  CheckedList<int> list{10, 20, 30};
  EXPECT_EQ(list.at(0), 10);
  EXPECT_EQ(list.at(2), 30);
  // 2^32 + k would wrap to index k where size_t has 32 bits (the browser build).
  for (long long bad : {-1LL, -3LL, 3LL, 4LL, (1LL << 32), (1LL << 32) + 2, -(1LL << 40)})
    EXPECT_THROW(list.at(bad), IndexOutOfRangeError) << bad;
  EXPECT_EQ(Message([&] { list.at(-1); }), "index -1 is out of range for a list of 3");
  CheckedList<int> empty;
  EXPECT_THROW(empty.at(0), IndexOutOfRangeError);
}

TEST_F(RefTest, RefListChecksTheIndexThenTheEntry) {
  SceneObject& a = scene_->CreateObject("A");
  SceneObject& b = scene_->CreateObject("B");
  RefList<SceneObject> list{ObjectRef(a), ObjectRef(), ObjectRef(b)};
  EXPECT_EQ(&list[0], &a);
  EXPECT_EQ(&list[2], &b);
  EXPECT_THROW(list[1], NullReferenceError);
  for (long long bad : {-1LL, 3LL}) EXPECT_THROW(list[bad], IndexOutOfRangeError) << bad;
  Kill(b);
  EXPECT_THROW(list[2], NullReferenceError);
  EXPECT_EQ(list.size(), 3);
}

}  // namespace
}  // namespace bw
