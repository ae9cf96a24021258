// First end-to-end check of the engine: a scene file with references, lifecycle order, delayed
// calls in scaled time and a routine.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneFile.h"
#include "support/EngineFixture.h"

namespace bw {
namespace {

// Runs small scenes through the engine and reads back what happened from one shared, ordered list
// of strings. Probe components append to that list from their lifecycle callbacks, a named
// operation and a routine, so the tests check order by index or by the last entry. The list
// outlives a single test, which is why the fixture clears it in SetUp once the probe type is
// registered. One test builds its scene from JSON text; the others create objects directly and let
// frames or time pass.
std::vector<std::string> g_events;

class Probe : public Component {
 public:
  void OnCreate() override { g_events.push_back(gameObject().name() + ".create"); }
  void OnStart() override { g_events.push_back(gameObject().name() + ".start"); }
  void OnUpdate() override { ++updates; }
  void Ping() { g_events.push_back(gameObject().name() + ".ping@" + std::to_string(GameTime().unscaledTime())); }
  Routine Steps() {
    g_events.push_back("r0");
    co_await Seconds{1.0};
    g_events.push_back("r1");
    co_await NextFrame{};
    g_events.push_back("r2");
  }
  int updates = 0;
  ObjectRef other;
  int32_t n = 0;
};

void RegisterProbe() {
  TypeRegistry::Global().Add<Probe>("Probe").Field("other", &Probe::other).Field("n", &Probe::n)
      .Op("Ping", &Probe::Ping).Op("Steps", &Probe::Steps);
}

class Smoke : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterProbe();
    g_events.clear();
  }
  void Build(const std::string& json) {
    SceneBuilder b(ParseScene(json, "t.json", "/nonexistent"));
    while (!b.Step(100)) {
    }
    engine_->NewScene("x");  // replaced just below; exercises switching
    scene_ = b.Take();
  }
  std::unique_ptr<Scene> scene_;
};

TEST_F(Smoke, LoadsReferencesAndRunsLifecycle) {
  engine_->NewScene("t");
  auto def = ParseScene(R"({"objects":[
    {"name":"A","components":[{"type":"Probe","fields":{"other":"B/C","n":3}}]},
    {"name":"B","children":[{"name":"C","active":false,"components":[{"type":"Probe"}]}]}]})",
                        "t.json", "/nonexistent");
  SceneBuilder b(std::move(def));
  while (!b.Step(1)) {
  }
  auto s = b.Take();
  SceneObject* a = s->Find("A");
  ASSERT_NE(a, nullptr);
  Probe* p = a->GetComponent<Probe>();
  EXPECT_EQ(p->n, 3);
  // The path "B/C" is resolved although B comes later in the text than A and C is inactive.
  EXPECT_EQ(p->other->name(), "C");
  // The finished scene was never handed to the engine, so no create or start callback has run, not
  // even for the active A.
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Smoke, DelayedCallInScaledTime) {
  Scene& s = engine_->NewScene("t");
  auto& p = s.CreateObject("P").AddComponent<Probe>();
  Frames(1);
  engine_->time().SetTimeScale(0.5);
  p.Invoke("Ping", 2.0);
  // At scale 0.5 a delay of 2.0 scaled seconds takes 4.0 unscaled ones: 3.9 gives only 1.95, and
  // the further 0.2 brings it to 2.05.
  Advance(3.9);
  EXPECT_EQ(g_events.size(), 2u);  // create, start
  Advance(0.2);
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(g_events[2].substr(0, 7), "P.ping@");
}

TEST_F(Smoke, RoutineWaitsAndDiesWithScene) {
  Scene& s = engine_->NewScene("t");
  auto& p = s.CreateObject("P").AddComponent<Probe>();
  p.StartRoutine(p.Steps());
  EXPECT_EQ(g_events.back(), "r0");
  int frames = 0;
  while (g_events.back() != "r1" && frames < 100) Frames(1), ++frames;
  // One second of waiting is about 60 frames; the tolerance of 1 allows for rounding at the frame
  // edge.
  EXPECT_NEAR(frames, 60, 1);
  engine_->NewScene("u");
  Frames(3);
  // The routine was waiting for the next frame when its scene was replaced. Had it survived, three
  // frames would have been enough to append "r2".
  EXPECT_EQ(g_events.back(), "r1");
}

}  // namespace
}  // namespace bw
