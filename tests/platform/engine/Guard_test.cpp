// The guard: a fault skips the rest of the operation, earlier steps stay done, one log line
// "<op>: <fault>" is written, delayed calls already asked for still run; GuardedQuery answers
// true on a fault.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/Guard.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace bw {
namespace {

class GuardTest : public test::KitFixture {};

TEST_F(GuardTest, FaultSkipsTheRestAndLogsOneLine) {
  std::vector<int> steps;
  ObjectRef missing;
  engine_->log().Clear();
  Guard("GameManager.OnPauseClick", [&] {
    steps.push_back(1);
    steps.push_back(2);
    missing->SetActive(false);
    steps.push_back(3);
  });
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  ASSERT_EQ(engine_->log().lines().size(), 1u);
  EXPECT_EQ(engine_->log().lines()[0], "GameManager.OnPauseClick: null reference: unassigned reference");
}

TEST_F(GuardTest, AnyThrownThingIsCaught) {
  engine_->log().Clear();
  Guard("A.Index", [] { CheckedList<int>{1}.at(-1); });
  Guard("A.Odd", [] { throw 42; });
  Guard("A.Fine", [] {});
  EXPECT_EQ(engine_->log().lines(), (std::vector<std::string>{"A.Index: index -1 is out of range for a list of 1",
                                                              "A.Odd: unknown fault"}));
}

TEST_F(GuardTest, DelayedCallsAskedForBeforeTheFaultStillRun) {
  auto& r = engine_->NewScene("t").CreateObject("GM").AddComponent<test::Recorder>();
  Guard("GM.Later", [&] {
    r.Invoke("Count", 0.5);
    throw std::runtime_error("boom");
  });
  Advance(0.6);
  EXPECT_EQ(r.calls, 1);
  EXPECT_TRUE(engine_->log().Contains("GM.Later: boom"));
}

TEST_F(GuardTest, GuardedQueryAnswersTrueOnAFault) {
  engine_->log().Clear();
  EXPECT_FALSE(GuardedQuery("Q.No", [] { return false; }));
  EXPECT_TRUE(GuardedQuery("Q.Yes", [] { return true; }));
  ObjectRef missing;
  EXPECT_TRUE(GuardedQuery("Q.Broken", [&] { return missing->activeSelf() && false; }));
  EXPECT_TRUE(GuardedQuery("Q.Odd", []() -> bool { throw "text"; }));
  EXPECT_EQ(engine_->log().lines(), (std::vector<std::string>{"Q.Broken: null reference: unassigned reference",
                                                              "Q.Odd: unknown fault"}));
}

}  // namespace
}  // namespace bw
