// Routines: each kind of wait resumes where the frame order says, Seconds runs in scaled time,
// a fault ends only its routine and is logged, and routines end (their frames freed) with their
// component and with their scene.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/Routine.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::Recorder;

// Appends to `log` when the coroutine frame holding it is destroyed.
struct FrameGuard {
  // Not owned; the vector must outlive the coroutine frame, since the destructor writes to it.
  std::vector<std::string>* log;
  ~FrameGuard() { log->push_back("freed"); }
};

// Runs its first step up to the first wait, then one step per resume. The guard is a local of the
// body, so "freed" is logged after "done" when the loop ends, or alone when the frame is destroyed
// while waiting.
Routine EveryFrame(std::vector<std::string>* log, int times) {
  FrameGuard g{log};
  for (int i = 0; i < times; ++i) {
    log->push_back("tick" + std::to_string(i));
    co_await NextFrame{};
  }
  log->push_back("done");
}

Routine AtEndOfFrame(std::vector<std::string>* log) {
  log->push_back("begin");
  co_await EndOfFrame{};
  log->push_back("eof");
  co_await NextFrame{};
  log->push_back("next");
  co_await EndOfFrame{};
  log->push_back("eof2");
}

Routine WaitSeconds(std::vector<std::string>* log, double s) {
  FrameGuard g{log};
  co_await Seconds{s};
  // Adding 0.5 before the cast rounds to the nearest millisecond. The time is unscaled, so a test
  // can see how long a scaled wait really took.
  log->push_back("waited@" + std::to_string(static_cast<int>(GameTime().unscaledTime() * 1000 + 0.5)));
}

Routine WaitUntil(std::vector<std::string>* log, const bool* flag) {
  // The condition reads through the pointer at each check, so the caller can flip the flag while
  // the routine waits.
  co_await Until{[flag] { return *flag; }};
  log->push_back("until");
}

Routine Faulty(std::vector<std::string>* log) {
  log->push_back("before");
  co_await NextFrame{};
  throw std::runtime_error("routine broke");
}

Routine FaultyCondition() {
  co_await Until{[]() -> bool { throw std::runtime_error("cannot tell"); }};
}

class RoutineTest : public test::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    scene_ = &engine_->NewScene("t");
    owner_ = &scene_->CreateObject("Owner").AddComponent<Recorder>();
    // This frame counts as the owner's first update, which the update numbers in the tests below
    // build on.
    Frames(1);
  }
  Scene* scene_ = nullptr;
  Recorder* owner_ = nullptr;
  // Routines hold pointers to these, so they live as long as the fixture (and its engine).
  std::vector<std::string> log_;
  // A second log, for tests that follow two routines or the order of a whole frame.
  std::vector<std::string> other_;
};

TEST_F(RoutineTest, RunsAtOnceThenOnceAFrame) {
  owner_->StartRoutine(EveryFrame(&log_, 3));
  EXPECT_EQ(log_, std::vector<std::string>{"tick0"});
  // Starting ran tick0 already, so three ticks need two more frames, and the third frame leaves
  // the loop and logs "done" and "freed".
  Frames(1);
  EXPECT_EQ(log_.back(), "tick1");
  Frames(1);
  EXPECT_EQ(log_.back(), "tick2");
  Frames(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"tick0", "tick1", "tick2", "done", "freed"}));
}

TEST_F(RoutineTest, WaitsTakeTheirPlaceInTheFrame) {
  std::vector<std::string>& order = other_;
  engine_->AddSystem(SystemPhase::LateUpdate, [&] { order.push_back("late"); });
  engine_->AddSystem(SystemPhase::Render, [&] { order.push_back("render"); });
  owner_->onUpdate = [&](Recorder& self) {
    order.push_back("update");
    // The frame in SetUp was update 1, so the routine starts in the first frame run here and not
    // again in the second.
    if (self.updates == 2) self.StartRoutine(AtEndOfFrame(&order));
  };
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "begin", "late", "render", "eof"}))
      << "end of frame comes after rendering, in the same frame";
  order.clear();
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "next", "render", "eof2"}))
      << "the next frame's step follows the updates";
}

TEST_F(RoutineTest, SecondsRunInScaledTime) {
  engine_->time().SetTimeScale(0.5);
  const double start = engine_->time().unscaledTime();
  owner_->StartRoutine(WaitSeconds(&log_, 1.0));
  // At half speed one scaled second takes two unscaled ones: 1.95 gives 0.975 scaled, still short,
  // and the further 0.1 brings it to 1.025.
  Advance(1.95);
  EXPECT_EQ(log_.size(), 0u);
  Advance(0.1);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1], "freed");
  // Skips the seven characters of "waited@" to reach the milliseconds.
  const int at = std::stoi(log_[0].substr(7));
  // The routine can resume only in a frame, not at exactly 2000 ms, hence the tolerance.
  EXPECT_NEAR(at - start * 1000, 2000, 17) << log_[0];
}

TEST_F(RoutineTest, SecondsAreFrozenAtTimeScaleZero) {
  engine_->time().SetTimeScale(0);
  owner_->StartRoutine(WaitSeconds(&log_, 0.1));
  Advance(30);
  EXPECT_TRUE(log_.empty());
  engine_->time().SetTimeScale(1);
  Advance(0.2);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(RoutineTest, UntilResumesInTheFirstStepItHolds) {
  bool flag = false;
  owner_->StartRoutine(WaitUntil(&log_, &flag));
  Frames(5);
  EXPECT_TRUE(log_.empty());
  flag = true;
  Frames(1);
  EXPECT_EQ(log_, std::vector<std::string>{"until"});
  // A condition already true does not wait at all.
  log_.clear();
  owner_->StartRoutine(WaitUntil(&log_, &flag));
  EXPECT_EQ(log_, std::vector<std::string>{"until"});
}

TEST_F(RoutineTest, AFaultEndsOnlyThatRoutineAndIsLogged) {
  std::vector<std::string>& other = other_;
  owner_->StartRoutine(Faulty(&log_));
  owner_->StartRoutine(EveryFrame(&other, 4));
  owner_->StartRoutine(FaultyCondition());
  // The healthy routine has 4 ticks: tick0 at the start, three more in three frames, "done" in the
  // fourth. Six frames leave room, and with the one from SetUp make the 7 updates checked below.
  Frames(6);
  EXPECT_EQ(log_, std::vector<std::string>{"before"});
  EXPECT_TRUE(engine_->log().Contains("routine of KitRecorder: routine broke"));
  EXPECT_TRUE(engine_->log().Contains("routine of KitRecorder: cannot tell"));
  EXPECT_EQ(other.back(), "freed") << "the other routine ran to its end";
  EXPECT_EQ(owner_->updates, 7) << "the engine kept running";
}

TEST_F(RoutineTest, AFaultBeforeTheFirstWaitIsLoggedToo) {
  auto instant = []() -> Routine {
    throw std::runtime_error("at once");
    // Never reached, but it is what makes the lambda a coroutine. Without it the throw would leave
    // the call to instant() itself, before StartRoutine had a routine to run.
    co_return;
  };
  owner_->StartRoutine(instant());
  Frames(1);
  EXPECT_TRUE(engine_->log().Contains("routine of KitRecorder: at once"));
}

TEST_F(RoutineTest, EndsWithItsComponent) {
  owner_->StartRoutine(EveryFrame(&log_, 100));
  Frames(2);
  // The start gave tick0 and the two frames tick1 and tick2. The destroy takes effect within the
  // next frame, after the routine has had one more step, so tick3 is logged before "freed".
  Component::Destroy(owner_->gameObject());
  Frames(4);
  // Ticks 0 and 1 ran before the destroy, tick 2 in the frame that destroyed the owner.
  EXPECT_EQ(log_, (std::vector<std::string>{"tick0", "tick1", "tick2", "tick3", "freed"}));
}

TEST_F(RoutineTest, EndsWithItsSceneButNotOnPersistentObjects) {
  std::vector<std::string>& kept = other_;
  Recorder& survivor = scene_->CreateObject("Survivor").AddComponent<Recorder>();
  survivor.gameObject().DontDestroyOnLoad();
  owner_->StartRoutine(EveryFrame(&log_, 100));
  survivor.StartRoutine(EveryFrame(&kept, 100));
  Assets().Scene("Empty", R"({"objects":[]})");
  // The load destroys the owner while its routine waits after tick0, so no further tick is logged.
  // The survivor carries on and reaches tick3 after the three frames below.
  engine_->LoadSceneNow("Empty");
  Frames(3);
  EXPECT_EQ(log_, (std::vector<std::string>{"tick0", "freed"}));
  EXPECT_EQ(kept.back(), "tick3");
}

TEST_F(RoutineTest, ShutdownFreesWaitingRoutines) {
  owner_->StartRoutine(WaitSeconds(&log_, 1000));
  // The routine is still suspended, so destroying its frame logs "freed" without "waited@".
  engine_.reset();
  EXPECT_EQ(log_, std::vector<std::string>{"freed"});
}

}  // namespace
}  // namespace bw
