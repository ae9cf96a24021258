// The component lifecycle as the game relies on it: creation order and timing, starts after
// activation, enable/disable transitions, deferred destruction and caught callback faults.
// Depends on: the engine, EngineTestKit.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::Journal;
using test::JournalCount;
using test::Recorder;

// Journal entries that end with `suffix` (".create", ".start" ...), in order.
std::vector<std::string> Only(const std::string& what) {
  std::vector<std::string> out;
  // The text may sit anywhere in the entry, because an entry can carry a tail: ".create" has to
  // find "A.create(other=B2)", which does not end with it. The matches are copied, so the result
  // stays valid if the journal is cleared or grows.
  for (const auto& e : Journal())
    if (e.find(what) != std::string::npos) out.push_back(e);
  return out;
}

class ComponentTest : public test::KitFixture {};

TEST_F(ComponentTest, CreatesDepthFirstInFileOrderAfterEveryReferenceIsAssigned) {
  // Each object refers to one made after it, so a creation before assignment would show up.
  Assets().Scene("Order", R"({"objects":[
    {"name":"A","components":[{"type":"KitRecorder","fields":{"other":"B/B2"}}],
     "children":[{"name":"A1","components":[{"type":"KitRecorder","fields":{"other":"B"}}]}]},
    {"name":"B","components":[{"type":"KitRecorder","fields":{"other":"A/A1"}}],
     "children":[{"name":"B2","components":[{"type":"KitRecorder","fields":{"other":"A"}}]}]}]})");
  engine_->LoadSceneNow("Order");
  // The expected order is a parent, then its children, then the next root. A's reference names B2,
  // the last of the four to be created, yet A already sees it in its own OnCreate.
  EXPECT_EQ(Only(".create"), (std::vector<std::string>{"A.create(other=B2)", "A1.create(other=B)",
                                                       "B.create(other=A1)", "B2.create(other=A)"}));
  EXPECT_TRUE(Only(".start").empty()) << "starts wait for the first frame";
  Frames(1);
  EXPECT_EQ(Only(".start"), (std::vector<std::string>{"A.start", "A1.start", "B.start", "B2.start"}));
  EXPECT_EQ(Rec("A").updates, 1) << "the first frame runs OnStart, then OnUpdate";
}

TEST_F(ComponentTest, InactiveObjectCreatesAtFirstActivationAndStartsInTheNextFrame) {
  Assets().Scene("Hidden", R"({"objects":[
    {"name":"Panel","active":false,"children":[{"name":"Button","components":[{"type":"KitRecorder"}]}]}]})");
  engine_->LoadSceneNow("Hidden");
  Frames(3);
  SceneObject* panel = engine_->FindObject("Panel");
  Recorder& r = panel->Find("Button")->RequireComponent<Recorder>();
  // Button's own flag was never turned off; the inactive parent alone holds it back. The component
  // can already be found, but three frames have left no lifecycle call behind.
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(r.created());

  panel->SetActive(true);
  // No frame runs between SetActive and this check, so creation and enabling must both happen
  // inside the call, in that order.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Button.create", "Button.enable"}));
  EXPECT_FALSE(r.started());
  Frames(1);
  EXPECT_TRUE(r.started());
  EXPECT_EQ(r.updates, 1);

  // Hiding and showing again only toggles; creation and start happen once.
  panel->SetActive(false);
  Frames(2);
  panel->SetActive(true);
  Frames(1);
  EXPECT_EQ(JournalCount("Button.create"), 1);
  EXPECT_EQ(JournalCount("Button.start"), 1);
  EXPECT_EQ(JournalCount("Button.disable"), 1);
  EXPECT_EQ(JournalCount("Button.enable"), 2);
  // One update came from the first frame after showing and one from the frame after showing again;
  // the two hidden frames add none.
  EXPECT_EQ(r.updates, 2) << "no updates while hidden";
}

TEST_F(ComponentTest, ActivationDuringAFrameStartsInTheFollowingFrame) {
  Scene& s = engine_->NewScene("t");
  SceneObject& late = s.CreateObject("Late");
  // The object has to be inactive before the component is added, or OnCreate would run right there
  // and not at the activation under test.
  late.SetActive(false);
  Recorder& lateRec = late.AddComponent<Recorder>();
  Recorder& driver = s.CreateObject("Driver").AddComponent<Recorder>();
  driver.onUpdate = [&](Recorder& self) {
    // The counter has already gone up when the callback runs, so 2 means the second frame. The
    // activation therefore falls in the middle of the last of the two frames run below.
    if (self.updates == 2) late.SetActive(true);
  };
  Frames(2);
  EXPECT_TRUE(lateRec.created()) << "OnCreate runs at activation";
  EXPECT_FALSE(lateRec.started());
  EXPECT_EQ(lateRec.updates, 0);
  Frames(1);
  EXPECT_TRUE(lateRec.started());
  EXPECT_EQ(lateRec.updates, 1);
}

TEST_F(ComponentTest, DisabledComponentIsCreatedButStartsAndUpdatesOnlyOnceEnabled) {
  Assets().Scene("Off", R"({"objects":[{"name":"A","components":[{"type":"KitRecorder","enabled":false}]}]})");
  engine_->LoadSceneNow("Off");
  Recorder& r = Rec("A");
  Frames(2);
  // The whole journal is compared, so this also rules out an enable entry and a start entry for
  // the disabled component.
  EXPECT_EQ(Journal(), std::vector<std::string>{"A.create"});
  EXPECT_FALSE(r.isActiveAndEnabled());

  r.SetEnabled(true);
  EXPECT_EQ(Journal().back(), "A.enable");
  Frames(2);
  EXPECT_EQ(JournalCount("A.start"), 1);
  // The start and the first update share a frame, so two frames after enabling give two updates,
  // not one.
  EXPECT_EQ(r.updates, 2);
  r.SetEnabled(false);
  EXPECT_EQ(Journal().back(), "A.disable");
  Frames(2);
  EXPECT_EQ(r.updates, 2);
}

TEST_F(ComponentTest, EnableAndDisableFireOnlyWhenActiveAndEnabledReallyChanges) {
  Scene& s = engine_->NewScene("t");
  SceneObject& holder = s.CreateObject("Holder");
  SceneObject& a = s.CreateObject("A");
  Recorder& on = a.AddComponent<Recorder>();
  SceneObject& b = s.CreateObject("B");
  Recorder& off = b.AddComponent<Recorder>();
  off.SetEnabled(false);
  Frames(1);
  // The entries from setting up and from the first frame are dropped, so each check below sees
  // only what its own step caused.
  Journal().clear();

  // Moving an active object under another active one changes nothing about it.
  a.SetParent(&holder);
  // A second component on a running object does not re-enable the first.
  a.AddComponent<test::Marker>();
  EXPECT_TRUE(Journal().empty()) << ::testing::PrintToString(Journal());

  // Hiding an object whose component is disabled must not disable it a second time.
  b.SetActive(false);
  // Showing B must not enable the component either: its own flag stays off through both calls, so
  // it is never active and enabled.
  b.SetActive(true);
  EXPECT_TRUE(Journal().empty()) << ::testing::PrintToString(Journal());

  // Hiding the holder hides A through its parent.
  holder.SetActive(false);
  // B is not under the holder, so A's entry must be the only one.
  EXPECT_EQ(Journal(), std::vector<std::string>{"A.disable"});
  EXPECT_FALSE(on.isActiveAndEnabled());
  holder.SetActive(true);
  EXPECT_EQ(Journal().back(), "A.enable");
}

TEST_F(ComponentTest, DestroyWaitsForTheEndOfTheFrame) {
  Assets().Scene("Doomed", R"({"objects":[
    {"name":"Killer","components":[{"type":"KitRecorder"}]},
    {"name":"Victim","components":[{"type":"KitRecorder"}],
     "children":[{"name":"Kid","components":[{"type":"KitRecorder"}]},
                 {"name":"Sleeper","active":false,"components":[{"type":"KitRecorder"}]}]}]})");
  engine_->LoadSceneNow("Doomed");
  Frames(1);
  // These references are taken before the destruction so that they can be asked afterwards whether
  // their targets still live; a plain pointer could not tell.
  ObjectRef victim = engine_->FindObject("Victim");
  Ref<Recorder> victimRec = &Rec("Victim");
  Ref<Recorder> kidRec = &Rec("Victim/Kid");
  bool seenDuringFrame = false;
  Rec("Killer").onUpdate = [&](Recorder& self) {
    // One frame ran before this callback was set, so the next frame is Killer's second update and
    // the destruction happens in that frame only.
    if (self.updates != 2) return;
    Component::Destroy(*victim);
    Component::Destroy(*victim);  // twice is harmless
    seenDuringFrame = engine_->FindObject("Victim") != nullptr && victimRec.alive() && victim->destroyPending();
  };
  Journal().clear();
  Frames(1);
  EXPECT_TRUE(seenDuringFrame) << "the object is still there until the end of the frame";
  // The parent comes before its child, and the double Destroy gives one entry. Sleeper was never
  // active, so it was never created and gets no OnDestroy.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Victim.destroy", "Kid.destroy"}))
      << "OnDestroy for created components only, at the end of the frame";
  EXPECT_FALSE(victim.alive());
  EXPECT_FALSE(victimRec.alive());
  EXPECT_FALSE(kidRec.alive());
  EXPECT_EQ(engine_->FindObject("Victim"), nullptr);
  // A dead reference throws when dereferenced, while get() gives null, so callers can test for a
  // lost target without an exception.
  EXPECT_THROW(*victim, NullReferenceError);
  EXPECT_EQ(victimRec.get(), nullptr);
}

TEST_F(ComponentTest, DestroyedObjectSkipsItsRemainingUpdatesThatFrame) {
  Scene& s = engine_->NewScene("t");
  Recorder& first = s.CreateObject("First").AddComponent<Recorder>();
  Recorder& second = s.CreateObject("Second").AddComponent<Recorder>();
  Recorder& third = s.CreateObject("Third").AddComponent<Recorder>();
  Frames(1);
  // The start value is no possible count, so the check below also fails if Third's callback never
  // runs.
  int secondUpdates = -1;
  // Updates run in creation order: First destroys Second just before its turn, and Third reads the
  // counter just after it. The read is valid because the object lives until the frame ends.
  first.onUpdate = [&](Recorder&) { Component::Destroy(second.gameObject()); };
  third.onUpdate = [&](Recorder&) { secondUpdates = second.updates; };
  Frames(1);
  EXPECT_EQ(secondUpdates, 1) << "no OnUpdate after Destroy, though the object still exists";
  EXPECT_EQ(JournalCount("Second.destroy"), 1);
}

TEST_F(ComponentTest, FaultsInCallbacksAreLoggedWithTheCallbackNameAndTheRestRuns) {
  Scene& s = engine_->NewScene("t");
  SceneObject& hidden = s.CreateObject("Bad");
  hidden.SetActive(false);
  Recorder& bad = hidden.AddComponent<Recorder>();
  // Both faults are set up while the object is hidden, since SetActive(true) runs OnCreate at
  // once.
  bad.failOnCreate = true;
  bad.onUpdate = [](Recorder&) { throw std::runtime_error("update went wrong"); };
  Recorder& good = s.CreateObject("Good").AddComponent<Recorder>();
  hidden.SetActive(true);
  Frames(3);
  EXPECT_TRUE(engine_->log().Contains("KitRecorder.OnCreate: create went wrong"));
  EXPECT_TRUE(engine_->log().Contains("KitRecorder.OnUpdate: update went wrong"));
  EXPECT_EQ(good.updates, 3);
  // The failed OnCreate does not stop the component from being updated, and each count is made
  // before the callback throws.
  EXPECT_EQ(bad.updates, 3) << "a faulting update is still called every frame";
}

TEST_F(ComponentTest, FocusReachesOnlyActiveEnabledComponents) {
  Scene& s = engine_->NewScene("t");
  s.CreateObject("On").AddComponent<Recorder>();
  s.CreateObject("Off").AddComponent<Recorder>().SetEnabled(false);
  SceneObject& hidden = s.CreateObject("Hidden");
  hidden.AddComponent<Recorder>();
  // Hiding comes after the component was added to an active object, so it is already created and
  // only its inactive object keeps focus calls away.
  hidden.SetActive(false);
  Frames(1);
  Journal().clear();
  engine_->SetFocus(false);
  engine_->SetFocus(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"On.blur", "On.focus"}));
}

TEST_F(ComponentTest, SequenceGrowsWithCreationAndFindNewestPicksTheLatest) {
  Scene& s = engine_->NewScene("t");
  Recorder& a = s.CreateObject("A").AddComponent<Recorder>();
  Recorder& b = s.CreateObject("B").AddComponent<Recorder>();
  EXPECT_LT(a.sequence(), b.sequence());
  EXPECT_EQ(engine_->FindNewest<Recorder>(), &b);
  EXPECT_EQ(engine_->FindNewest(*TypeRegistry::Global().Find("KitRecorder")), &b);
  Component::Destroy(b.gameObject());
  // No frame has run since Destroy, so B still exists and is passed over only because its
  // destruction is pending.
  EXPECT_EQ(engine_->FindNewest<Recorder>(), &a) << "an object being destroyed no longer counts";
  EXPECT_EQ(a.typeName(), "KitRecorder");
}

// A component with no per-frame work of its own.
class Quiet : public Component {};

TEST_F(ComponentTest, UpdatesKeepCreationOrderWhileQuietComponentsAreLeftOut) {
  // Updaters between many quiet components, then enough of both freed that the engine's lists
  // are compacted, then more freed after that: every survivor must still update once a frame,
  // in creation order, and a freed one never (the sanitiser build sees a stale entry).
  Scene& s = engine_->NewScene("t");
  std::vector<std::string> order;
  std::vector<Recorder*> recorders;
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = s.CreateObject("O" + std::to_string(i));
    o.AddComponent<Quiet>();
    // This puts a recorder on objects 0, 4, 8 up to 196, which makes 50 among 200 quiet
    // components.
    if (i % 4 == 0) {
      Recorder& r = o.AddComponent<Recorder>();
      r.onUpdate = [&order](Recorder& self) { order.push_back(self.gameObject().name()); };
      recorders.push_back(&r);
    }
  }
  Frames(2);
  // Objects 0, 8, 16 up to 192 survive, 25 in all. Indexing the roots inside the loop works
  // because destruction waits for the end of the frame, so no index shifts meanwhile.
  for (int i = 0; i < 200; ++i)
    if (i % 8 != 0) Component::Destroy(*s.roots()[static_cast<size_t>(i)]);
  Frames(1);
  // Recorder k sits on object 4k, so the even ones are left; free half of them after the
  // compaction.
  std::vector<Recorder*> left;
  for (size_t k = 0; k < recorders.size(); k += 2) left.push_back(recorders[k]);
  ASSERT_EQ(left.size(), 25u);
  // This frees 13 of the 25 and leaves 12: objects 8, 24, 40 up to 184.
  for (size_t i = 0; i < left.size(); i += 2) Component::Destroy(left[i]->gameObject());
  Frames(1);
  // Names gathered in earlier frames are dropped, so only the next two frames are compared.
  order.clear();
  Frames(2);
  std::vector<std::string> expected;
  // Only odd positions may be touched here, as the even ones now point to freed recorders.
  for (size_t i = 1; i < left.size(); i += 2) expected.push_back(left[i]->gameObject().name());
  std::vector<std::string> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  // The full list must appear twice in a row, 24 names in all; a skipped, repeated or reordered
  // update in either frame breaks the match.
  EXPECT_EQ(order, twice);
}

}  // namespace
}  // namespace bw
