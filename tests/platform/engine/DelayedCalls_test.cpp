// Delayed calls by name: due in scaled time, frozen at time scale 0, equal due times in
// scheduling order, calls made while firing wait a frame, and calls die with their component
// and with their scene even when a new component takes over the freed slot.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/DelayedCalls.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::Journal;
using test::Recorder;

class DelayedCallsTest : public test::KitFixture {
 protected:
  // The base SetUp goes first because it registers the kit's types, and Invoke refuses a component
  // whose type has no registered operations.
  void SetUp() override {
    KitFixture::SetUp();
    scene_ = &engine_->NewScene("t");
  }
  Recorder& Make(const std::string& name) { return scene_->CreateObject(name).AddComponent<Recorder>(); }
  Scene* scene_ = nullptr;
};

struct ScaleCase {
  double scale;
  double delay;
  double notYet;  // real seconds after which the call must still wait
  double fired;   // real seconds after which it must have run
};

class DelayedCallsScale : public DelayedCallsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DelayedCallsScale, DueInScaledTime) {
  const ScaleCase c = GetParam();
  Recorder& r = Make("R");
  Frames(1);
  engine_->time().SetTimeScale(c.scale);
  r.Invoke("Count", c.delay);
  Advance(c.notYet);
  EXPECT_EQ(r.calls, 0);
  // The first Advance has already used up notYet, so adding the difference brings the total to
  // c.fired.
  Advance(c.fired - c.notYet);
  EXPECT_EQ(r.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayedCallsScale,
                         ::testing::Values(ScaleCase{1.0, 2.0, 1.95, 2.05}, ScaleCase{0.5, 2.0, 3.9, 4.1},
                                           ScaleCase{2.0, 2.0, 0.95, 1.05}, ScaleCase{1.0, 0.25, 0.2, 0.3}));

TEST_F(DelayedCallsTest, FrozenWhileTimeScaleIsZero) {
  Recorder& r = Make("R");
  r.Invoke("Count", 1.0);
  Advance(0.5);
  engine_->time().SetTimeScale(0);
  // These 100 real seconds add no scaled time. The call stands at 0.5, reaches 0.95 after the next
  // 0.45 and passes its due time at 1.05.
  Advance(100);
  EXPECT_EQ(r.calls, 0);
  engine_->time().SetTimeScale(1);
  Advance(0.45);
  EXPECT_EQ(r.calls, 0);
  Advance(0.1);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(DelayedCallsTest, EqualDueTimesFireInSchedulingOrder) {
  Recorder& a = Make("A");
  Recorder& b = Make("B");
  Recorder& c = Make("C");
  Recorder& d = Make("D");
  Frames(1);
  // Drops the create, enable and start entries, so the comparison below sees marks alone.
  Journal().clear();
  b.Invoke("Mark", 1.0);
  a.Invoke("Mark", 1.0);
  c.Invoke("Mark", 1.0);
  d.Invoke("Mark", 0.5);
  // A's second call queues behind C's, not beside A's first. D is scheduled fourth but leads
  // because it is due at 0.5.
  a.Invoke("Mark", 1.0);
  Advance(1.1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"D.mark@0", "B.mark@0", "A.mark@0", "C.mark@0", "A.mark@0"}));
}

TEST_F(DelayedCallsTest, ZeroDelayWaitsForTheNextCallStep) {
  Recorder& r = Make("R");
  r.Invoke("Count", 0);
  // A negative delay behaves like zero: the call does not run inside Invoke but in the next frame.
  r.Invoke("Count", -5);
  EXPECT_EQ(r.calls, 0);
  Frames(1);
  EXPECT_EQ(r.calls, 2);
}

TEST_F(DelayedCallsTest, CallsMadeWhileFiringWaitForTheNextFrame) {
  Recorder& r = Make("R");
  Frames(1);
  Journal().clear();
  r.Invoke("Chain", 0);
  Frames(1);
  // Chain has already asked for Mark with delay 0. If that ran in the same pass, a call that
  // reschedules itself could keep a frame from ending.
  EXPECT_EQ(Journal(), std::vector<std::string>{"R.chain"});
  Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"R.chain", "R.mark@0"}));
}

TEST_F(DelayedCallsTest, UnknownOperationsAreRefusedWhenAskedFor) {
  class Unregistered : public Component {};
  Recorder& r = Make("R");
  try {
    r.Invoke("CoompleteAnim", 2.0);
    // Reached only when Invoke returns normally; the name must be checked at once, not when the 2
    // seconds are over.
    FAIL() << "expected MissingError";
  } catch (const MissingError& e) {
    EXPECT_EQ(std::string(e.what()), "KitRecorder has no operation 'CoompleteAnim' to call later");
  }
  Component& plain = scene_->CreateObject("P").AddComponent<Unregistered>();
  EXPECT_THROW(plain.Invoke("Count", 1), MissingError);
}

TEST_F(DelayedCallsTest, RegisteringTheTypeAgainKeepsPendingCallsWorking) {
  Recorder& r = Make("R");
  r.Invoke("Count", 0.5);
  test::RegisterKitTypes();  // rebuilds every kit type's list of operations
  Advance(0.6);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(DelayedCallsTest, AFaultingCallIsLoggedAndTheOthersStillRun) {
  Recorder& r = Make("R");
  // Fail is scheduled first for the same due time, so its exception comes before Count has had its
  // turn.
  r.Invoke("Fail", 0.1);
  r.Invoke("Count", 0.1);
  Advance(0.2);
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(engine_->log().Contains("KitRecorder.Fail: mark failed"));
}

TEST_F(DelayedCallsTest, CallsDieWithTheirComponentEvenIfItsSlotIsReused) {
  Recorder& doomed = Make("Doomed");
  doomed.Invoke("Count", 1.0);
  const Handle old = doomed.handle();
  Component::Destroy(doomed.gameObject());
  Frames(1);
  Recorder& heir = Make("Heir");
  // Without slot reuse the test would prove nothing, because a call matched by slot index alone
  // could not reach the heir.
  ASSERT_EQ(heir.handle().index, old.index) << "the new component takes the freed slot";
  Advance(2);
  EXPECT_EQ(heir.calls, 0);
}

TEST_F(DelayedCallsTest, CallsDieWithTheirSceneAndSurviveOnPersistentObjects) {
  Assets().Scene("Next", R"({"objects":[{"name":"Fresh","components":[{"type":"KitRecorder"}]}]})");
  Recorder& local = Make("Local");
  Recorder& kept = Make("Kept");
  kept.gameObject().DontDestroyOnLoad();
  Frames(1);
  local.Invoke("Mark", 1.0);
  // Kept uses Count and not Mark, so the journal can show that Local's mark is missing while
  // kept.calls shows that this one ran.
  kept.Invoke("Count", 1.0);
  engine_->LoadSceneNow("Next");
  Journal().clear();
  Advance(2);
  EXPECT_EQ(Journal(), std::vector<std::string>{"Fresh.start"});
  EXPECT_EQ(kept.calls, 1);
}

}  // namespace
}  // namespace bw
