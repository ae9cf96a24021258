// The scene builder: work in slices with honest progress, nothing run while building, and a
// fault found late throwing the same SceneError a load reports.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/SceneBuilder.h"

#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::Journal;
using test::Recorder;

class SceneBuilderTest : public test::KitFixture {};

// A chain A, B, C in which the first object refers to the deepest one, so the reference can be
// resolved only once all three objects exist.
const char* kThree = R"({"objects":[
  {"name":"A","components":[{"type":"KitRecorder","fields":{"other":"A/B/C"}}],
   "children":[{"name":"B","children":[{"name":"C","components":[{"type":"KitRecorder"}]}]}]}]})";

TEST_F(SceneBuilderTest, WorksInSlicesWithProgress) {
  SceneBuilder b(ParseScene(kThree, "test.json", "/nonexistent"));
  EXPECT_EQ(b.progress(), 0.0f);
  std::vector<float> seen;
  int steps = 0;
  // The sixth call returns true and ends the loop, so five unfinished steps are recorded, from 1/6
  // to 5/6.
  while (!b.Step(1)) {
    seen.push_back(b.progress());
    ++steps;
  }
  // Three objects made, then three objects' fields assigned: one unit each.
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(seen, (std::vector<float>{1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f}));
  EXPECT_TRUE(b.done());
  EXPECT_EQ(b.progress(), 1.0f);
  EXPECT_TRUE(b.Step(1)) << "a finished builder stays finished";
}

TEST_F(SceneBuilderTest, NothingRunsWhileBuilding) {
  SceneBuilder b(ParseScene(kThree, "test.json", "/nonexistent"));
  // The budget of 2 does the six units in three calls; the loop needs no body.
  while (!b.Step(2)) {
  }
  auto scene = b.Take();
  // The scene takes its name from the file name without its extension.
  EXPECT_EQ(scene->name(), "test");
  EXPECT_FALSE(scene->live());
  SceneObject* a = scene->Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->activeInHierarchy());
  Recorder& r = a->RequireComponent<Recorder>();
  EXPECT_FALSE(r.created());
  // References are resolved by the builder itself, although the component has not been created in
  // the engine's sense.
  EXPECT_EQ(r.other.get(), scene->Find("A/B/C"));
  Frames(3);
  EXPECT_TRUE(Journal().empty()) << "a detached scene never runs";
}

TEST_F(SceneBuilderTest, AnEmptySceneIsDoneAtOnce) {
  SceneBuilder b(ParseScene(R"({"objects":[]})", "test.json", "/nonexistent"));
  // With no units of work, progress has to read 1 rather than come from dividing zero by zero.
  EXPECT_TRUE(b.Step(1));
  EXPECT_EQ(b.progress(), 1.0f);
  EXPECT_TRUE(b.Take()->roots().empty());
}

TEST_F(SceneBuilderTest, AFaultFoundWhileAssigningIsASceneError) {
  SceneBuilder b(ParseScene(R"({"objects":[{"name":"A"},
    {"name":"B","components":[{"type":"KitRecorder","fields":{"other":"Gone"}}]}]})",
                            "scenes/Hunt.json", "/nonexistent"));
  // There are four units: make A, make B, assign A, assign B. Three of them leave just B's fields,
  // so the fault has to come from the next call, inside the try block.
  EXPECT_FALSE(b.Step(3)) << "both objects are made before anything is assigned";
  try {
    b.Step(10);
    FAIL();
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file, "scenes/Hunt.json");
    EXPECT_EQ(e.where, "/objects/1/components/0/fields/other");
    EXPECT_EQ(e.reason, "no object at path 'Gone'");
  }
}

}  // namespace
}  // namespace bw
