// The animator's state machine: the first state, switching, time spent in a state (scaled,
// times speed, only while enabled) and refusing states it does not have.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/Animator.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"
#include "platform/engine/EngineTypes.h"

namespace bw {
namespace {

class CountingAnimator : public Animator {
 public:
  void OnCreate() override {
    ++creates;
    Animator::OnCreate();
  }
  int creates = 0;
};

class AnimatorTest : public test::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    RegisterEngineTypes(TypeRegistry::Global());
  }
  // Loads a scene holding one animator with the given fields.
  Animator& Load(const std::string& fields) {
    Assets().Scene("Anim", R"({"objects":[{"name":"Deer","components":[{"type":"Animator","fields":{)" + fields + "}}]}]}");
    engine_->LoadSceneNow("Anim");
    return engine_->FindObject("Deer")->RequireComponent<Animator>();
  }
};

TEST_F(AnimatorTest, StartsInTheDefaultOrTheFirstState) {
  EXPECT_EQ(Load(R"("states":"Walk,Idle,,Idle_2")").state(), "Walk");
  EXPECT_EQ(Load(R"("states":"Walk,Idle","defaultState":"Idle")").state(), "Idle");
  EXPECT_EQ(Load(R"("states":"")").state(), "");
}

TEST_F(AnimatorTest, PlaySwitchesAndRestartsTheStateClock) {
  Animator& a = Load(R"("states":"Walk,Idle,EnemyDie")");
  Advance(1.0);
  EXPECT_NEAR(a.stateTime(), 1.0, 1e-6);
  a.Play("EnemyDie");
  EXPECT_EQ(a.state(), "EnemyDie");
  EXPECT_EQ(a.stateTime(), 0.0);
  // Scene bindings and delayed calls reach Play by name with a text argument.
  TypeRegistry::Global().Find("Animator")->FindOp("Play")->invoke(a, std::vector<Value>{std::string("Idle")});
  EXPECT_EQ(a.state(), "Idle");
  try {
    a.Play("Run");
    FAIL();
  } catch (const MissingError& e) {
    EXPECT_EQ(std::string(e.what()), "animator on 'Deer' has no state 'Run'");
  }
  EXPECT_EQ(a.state(), "Idle");
  EXPECT_TRUE(a.HasState("Walk"));
  EXPECT_FALSE(a.HasState(""));
}

TEST_F(AnimatorTest, StateTimeIsScaledTimesSpeedAndOnlyWhileEnabled) {
  Animator& a = Load(R"("states":"Walk","speed":2)");
  engine_->time().SetTimeScale(0.5);
  Advance(1.0);
  EXPECT_NEAR(a.stateTime(), 1.0, 1e-6);
  a.SetEnabled(false);
  Advance(1.0);
  EXPECT_NEAR(a.stateTime(), 1.0, 1e-6);
  a.SetEnabled(true);
  engine_->time().SetTimeScale(0);
  Advance(1.0);
  EXPECT_NEAR(a.stateTime(), 1.0, 1e-6);
}

TEST_F(AnimatorTest, AskingForAStateBeforeCreationRunsNoLifecycleCall) {
  Scene& s = engine_->NewScene("t");
  SceneObject& o = s.CreateObject("Hidden");
  o.SetActive(false);
  CountingAnimator& a = o.AddComponent<CountingAnimator>();
  a.states = "Walk,Idle";
  EXPECT_TRUE(a.HasState("Idle"));
  a.Play("Idle");
  EXPECT_EQ(a.creates, 0);
  o.SetActive(true);
  EXPECT_EQ(a.creates, 1);
  EXPECT_EQ(a.state(), "Idle") << "a state played before creation is kept";
  // Changing the list later is seen too.
  a.states = "Run";
  EXPECT_TRUE(a.HasState("Run"));
  EXPECT_FALSE(a.HasState("Walk"));
}

TEST_F(AnimatorTest, StateIdsNameTheSameStateInEveryAnimator) {
  Animator& a = Load(R"("states":"Walk,Idle_2,EnemyDie")");
  const Animator::StateId walk = Animator::IdOf("Walk"), die = Animator::IdOf("EnemyDie");
  EXPECT_NE(walk, die);
  EXPECT_EQ(Animator::IdOf(std::string("Walk")), walk) << "the same name, made anew, gives the same id";
  EXPECT_EQ(Animator::IdOf(""), Animator::kNoState);
  EXPECT_EQ(Animator::NameOf(die), "EnemyDie");
  EXPECT_THROW(Animator::NameOf(0xFFFFFFF0u), IndexOutOfRangeError);

  // The id and the name always tell the same state, however it was entered.
  EXPECT_EQ(a.stateId(), walk);
  a.Play(die);
  EXPECT_EQ(a.state(), "EnemyDie");
  EXPECT_EQ(a.stateId(), die);
  a.Play("Idle_2");
  EXPECT_EQ(a.stateId(), Animator::IdOf("Idle_2"));
  EXPECT_EQ(a.stateTime(), 0.0);
  EXPECT_TRUE(a.HasState(die));
  EXPECT_FALSE(a.HasState(Animator::kNoState));
  const Animator::StateId run = Animator::IdOf("Run");
  EXPECT_FALSE(a.HasState(run));
  try {
    a.Play(run);
    FAIL();
  } catch (const MissingError& e) {
    EXPECT_EQ(std::string(e.what()), "animator on 'Deer' has no state 'Run'");
  }
  EXPECT_EQ(a.stateId(), Animator::IdOf("Idle_2"));

  // A list changed later is seen by ids too, and a default outside the list keeps its name.
  a.states = "Run";
  EXPECT_TRUE(a.HasState(run));
  EXPECT_FALSE(a.HasState(walk));
  Animator& b = Load(R"("states":"Walk","defaultState":"Sleep")");
  EXPECT_EQ(b.state(), "Sleep");
  EXPECT_EQ(b.stateId(), Animator::IdOf("Sleep"));
}

}  // namespace
}  // namespace bw
