// The engine: the frame order, scene loads (at once and in the background, with real progress,
// activation held at 0.9, failures that keep the current scene), survival across loads, the
// main-thread queue, time and the platform hooks.
// Depends on: the engine, EngineTestKit.
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <thread>

#include "EngineTestKit.h"

namespace bw {
namespace {

using test::Journal;
using test::JournalCount;
using test::Recorder;

// A scene of `count` objects in a row, each with a recorder, the first named "Row0".
std::string RowScene(int count, const std::string& extraField = "") {
  // The text is joined by hand, so extraField must be a ready JSON member such as
  // "other":"Row0/Nope". A count of 0 gives an empty objects array and ignores extraField.
  std::string s = R"({"objects":[)";
  for (int i = 0; i < count; ++i) {
    if (i) s += ",";
    s += R"({"name":"Row)" + std::to_string(i) + R"(","components":[{"type":"KitRecorder"}])";
    // Only the last row gets the child Tail, which carries the extra field. The closing run ends
    // the fields, the component, the component list, Tail and the children list; the row's own
    // brace follows below.
    if (i == count - 1 && !extraField.empty()) s += R"(,"children":[{"name":"Tail","components":[{"type":"KitRecorder","fields":{)" + extraField + "}}]}]";
    s += "}";
  }
  return s + "]}";
}

// Fixture for tests that need a chosen build speed or have to drive a background load frame by
// frame.
class EngineTest : public test::KitFixture {
 protected:
  // Replaces the fixture's engine by one that builds `per_step` objects a frame.
  void Restart(int per_step) {
    // The old engine must be gone before the new one is constructed, because constructing a second
    // engine while one exists throws EngineError.
    engine_.reset();
    EngineConfig cfg;
    cfg.objectsPerLoadStep = per_step;
    engine_ = std::make_unique<Engine>(std::move(cfg));
    engine_->log().SetSink([](std::string_view) {});
    // A new engine does not know the folder set on the old one. This passes it on when Assets()
    // was called before Restart; otherwise the first call to Assets() sets it.
    if (assets_) engine_->SetAssetsDir(assets_->root());
  }
  // Runs frames until `load` is done (or `limit` frames), recording its progress after each.
  std::vector<float> RunLoad(const AsyncSceneLoad& load, int limit = 500) {
    // Reaching the limit is not reported as a failure, so callers that depend on completion check
    // isDone themselves. A failed load counts as done too, and the last value recorded is the one
    // from the finishing frame.
    std::vector<float> seen;
    for (int i = 0; i < limit && !load.isDone(); ++i) {
      Frames(1);
      seen.push_back(load.progress());
    }
    return seen;
  }
};

// One frame passes through every stage, and each stage leaves a journal entry. The systems are
// added in reverse, so the expected order can only come from their phases and not from the order
// of adding.
TEST_F(EngineTest, FrameRunsItsStepsInOrder) {
  std::vector<std::string>& j = Journal();
  engine_->AddSystem(SystemPhase::Render, [&] { j.push_back("render"); });
  engine_->AddSystem(SystemPhase::LateUpdate, [&] { j.push_back("late"); });
  engine_->AddSystem(SystemPhase::Physics, [&] { j.push_back("physics"); });
  engine_->AddSystem(SystemPhase::Input, [&] { j.push_back("input"); });
  Scene& s = engine_->NewScene("t");
  Recorder& r = s.CreateObject("R").AddComponent<Recorder>();
  SceneObject& doomed = s.CreateObject("Doomed");
  doomed.AddComponent<Recorder>();
  // With delay 0 the call is due in the coming frame, where the expected list places it after the
  // late systems and before rendering.
  r.Invoke("Mark", 0);
  engine_->mainThread().Post([&] { j.push_back("posted"); });
  r.onUpdate = [&](Recorder& self) {
    j.push_back("update");
    // The journal is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, whereas captures live in the lambda object, which is gone once this statement ends.
    self.StartRoutine([](std::vector<std::string>* out) -> Routine {
      co_await NextFrame{};  // not resumed until the next frame
      out->push_back("routine");
    }(&j));
    self.StartRoutine([](std::vector<std::string>* out) -> Routine {
      co_await EndOfFrame{};
      out->push_back("end of frame");
    }(&j));
    // Destruction is deferred: Doomed has already had its start in this frame, and its destroy
    // entry comes last, after the end-of-frame routines.
    Component::Destroy(doomed);
  };
  // Creating the two recorders has already written create and enable entries; they are cleared so
  // that the list covers just the one frame.
  Journal().clear();
  Frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"posted", "input", "physics", "R.start", "Doomed.start", "update", "late",
                                         "R.mark@0", "render", "end of frame", "Doomed.destroy"}));
}

TEST_F(EngineTest, SystemsCanBeRemoved) {
  int calls = 0;
  const int id = engine_->AddSystem(SystemPhase::Input, [&] { ++calls; });
  Frames(2);
  // The count stays at the 2 calls from the first two frames, because the id returned by AddSystem
  // takes the system out before the next two.
  engine_->RemoveSystem(id);
  Frames(2);
  EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, LoadSceneNowReplacesTheCurrentScene) {
  Assets().Scene("First", R"({"objects":[{"name":"A","components":[{"type":"KitRecorder"}]}]})");
  Assets().Scene("Second", R"({"objects":[{"name":"B","components":[{"type":"KitRecorder"}]}]})");
  engine_->LoadSceneNow("First");
  EXPECT_EQ(engine_->currentScene().name(), "First");
  EXPECT_TRUE(engine_->currentScene().live());
  Frames(1);
  Journal().clear();
  engine_->LoadSceneNow("Second");
  // B.start is absent because loading creates and enables components but leaves their start to the
  // next frame.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.destroy", "B.create", "B.enable"}))
      << "the old scene's components hear OnDestroy before the new scene is created";
  EXPECT_EQ(engine_->FindObject("A"), nullptr);
  EXPECT_EQ(engine_->currentScene().name(), "Second");
}

TEST_F(EngineTest, LoadSceneNowRefusesBadScenesAndKeepsTheCurrentOne) {
  Assets().Scene("First", R"({"objects":[{"name":"A","components":[{"type":"KitRecorder"}]}]})");
  // X is well formed, but its reference names an object that the scene lacks, so this load fails
  // on the content of a readable file and not on its name.
  Assets().Scene("Broken", R"({"objects":[{"name":"X","components":[{"type":"KitRecorder","fields":{"other":"Nope"}}]}]})");
  engine_->LoadSceneNow("First");
  for (const char* name : {"Missing", "", "../First", "sub/First", "Broken"}) {
    try {
      engine_->LoadSceneNow(name);
      // ADD_FAILURE lets the loop go on to the remaining names, where FAIL would leave the test at
      // the first one.
      ADD_FAILURE() << "loaded '" << name << "'";
    } catch (const SceneError& e) {
      EXPECT_FALSE(e.reason.empty());
    }
  }
  EXPECT_EQ(engine_->currentScene().name(), "First");
  Frames(2);
  // No frame ran before these two, so exactly 2 updates also shows that the refused loads did not
  // update the current scene.
  EXPECT_EQ(Rec("A").updates, 2);
  EXPECT_EQ(JournalCount("X.create"), 0) << "a half-built scene never runs";
}

TEST_F(EngineTest, AsyncLoadProgressGrowsOverSeveralFrames) {
  Assets().Scene("Big", RowScene(100));
  // At 10 objects a step the 100 rows cannot be finished in one frame, which gives the progress
  // value room to move.
  Restart(10);
  engine_->NewScene("Old");
  auto load = engine_->LoadSceneAsync("Big");
  EXPECT_EQ(load->sceneName(), "Big");
  EXPECT_FALSE(load->isDone());
  std::vector<float> seen;
  // This loop is written out instead of using RunLoad because the current scene has to be checked
  // before each frame; the switch happens inside the last one.
  for (int i = 0; i < 500 && !load->isDone(); ++i) {
    if (engine_->currentScene().name() != "Old") ADD_FAILURE() << "switched before the load was done";
    Frames(1);
    seen.push_back(load->progress());
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(engine_->currentScene().name(), "Big");
  // One frame to read the file, then 10 objects' worth of work a frame: 100 made, 100 assigned.
  EXPECT_GE(seen.size(), 20u);
  int grew = 0;
  // The bounds leave out the last sample, which is 1.0 after the switch and would break the 0.9
  // limit. Each step that rises adds 1 to grew, so a value that jumps once and then stands still
  // fails the check below.
  for (size_t i = 1; i + 1 < seen.size(); ++i) {
    EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_LE(seen[i], 0.9f);
    grew += seen[i] > seen[i - 1];
  }
  EXPECT_GE(grew, 15) << "progress must really grow while building";
  EXPECT_EQ(JournalCount("Row99.create"), 1);
}

TEST_F(EngineTest, AsyncLoadWaitsAtNineTenthsUntilActivationIsAllowed) {
  Assets().Scene("Old", R"({"objects":[{"name":"Keeper","components":[{"type":"KitRecorder"}]}]})");
  Assets().Scene("Next", RowScene(30));
  Restart(8);
  engine_->LoadSceneNow("Old");
  auto load = engine_->LoadSceneAsync("Next");
  load->allowSceneActivation = false;
  // Making and assigning 30 objects is 60 units of work, about 8 frames at 8 a frame, so most of
  // these 60 frames pass with the finished scene on hold.
  Frames(60);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(engine_->currentScene().name(), "Old");
  EXPECT_EQ(Rec("Keeper").updates, 60) << "the current scene keeps running meanwhile";
  EXPECT_EQ(JournalCount("Row0.create"), 0);

  // Once allowed, the switch waits for the frame boundary: this frame's updates still see the
  // old scene.
  load->allowSceneActivation = true;
  std::string sceneDuringFrame;
  // The lambda refers to a local variable, which is fine here because the switch in the next frame
  // destroys Keeper, and the lambda with it, before the test returns.
  Rec("Keeper").onUpdate = [&](Recorder&) { sceneDuringFrame = engine_->currentScene().name(); };
  Frames(1);
  EXPECT_EQ(sceneDuringFrame, "Old");
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(engine_->currentScene().name(), "Next");
  EXPECT_EQ(JournalCount("Keeper.destroy"), 1);
  EXPECT_EQ(JournalCount("Row29.create"), 1);
  EXPECT_EQ(JournalCount("Row0.start"), 0) << "the new scene starts in its first frame";
  Frames(1);
  EXPECT_EQ(JournalCount("Row0.start"), 1);
}

// A held load's finished scene can be looked at before the switch (the renderer makes its
// meshes then), and nothing of it runs until the switch, which the switch count tells of.
TEST_F(EngineTest, AHeldLoadShowsItsBuiltSceneUntilTheSwitch) {
  Assets().Scene("Old", R"({"objects":[{"name":"Keeper","components":[{"type":"KitRecorder"}]}]})");
  Assets().Scene("Next", RowScene(30));
  Restart(8);
  engine_->LoadSceneNow("Old");
  // Read after the first load, so that the later comparisons measure just the switch to Next.
  const std::uint64_t before = engine_->sceneSwitches();
  auto load = engine_->LoadSceneAsync("Next");
  load->allowSceneActivation = false;
  int framesBuilding = 0;
  // A progress below 0.9 means the build is still going on, so the pending scene must be null
  // before each of these frames. The bound of 100 keeps a stuck load from hanging the test.
  while (load->progress() < 0.9f && framesBuilding < 100) {
    EXPECT_EQ(engine_->builtPendingScene(), nullptr) << "a half-built scene is not shown";
    Frames(1);
    ++framesBuilding;
  }
  ASSERT_GT(framesBuilding, 2) << "the build must take several frames";
  const Scene* waiting = engine_->builtPendingScene();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->name(), "Next");
  EXPECT_EQ(waiting->roots().size(), 30u);
  Frames(5);
  EXPECT_EQ(engine_->builtPendingScene(), waiting) << "the same scene while it waits";
  EXPECT_EQ(JournalCount("Row0.create"), 0) << "looking at the waiting scene runs none of it";
  EXPECT_EQ(engine_->sceneSwitches(), before);

  load->allowSceneActivation = true;
  Frames(1);
  EXPECT_EQ(engine_->sceneSwitches(), before + 1);
  // Comparing addresses shows that the switch keeps the same Scene object, so anything prepared
  // for it while it waited still refers to the right scene.
  EXPECT_EQ(&engine_->currentScene(), waiting) << "the scene looked at is the one switched to";
  EXPECT_EQ(engine_->builtPendingScene(), nullptr);
  // The count must stay put in ordinary frames, otherwise code that watches it would take each
  // frame for a new scene.
  Frames(3);
  EXPECT_EQ(engine_->sceneSwitches(), before + 1);
}

TEST_F(EngineTest, FailedAsyncLoadsAreLoggedAndKeepTheCurrentScene) {
  Assets().Scene("Old", R"({"objects":[{"name":"Keeper","components":[{"type":"KitRecorder"}]}]})");
  Assets().Scene("Malformed", R"({"objects":[ {"name": } ]})");
  // The bad reference sits on the last object, so the failure comes after frames of building.
  Assets().Scene("LateFault", RowScene(40, R"("other":"Row0/Nope")"));
  // LateFault holds 41 objects, 40 rows and Tail. Making them at 4 a frame takes 11 frames, which
  // is why more than 10 progress samples are expected before its fault shows.
  Restart(4);
  engine_->LoadSceneNow("Old");
  for (const char* name : {"Missing", "Malformed", "LateFault", "../Old"}) {
    // Clearing the log in each round makes sure the message found below belongs to this load and
    // not to the one before.
    engine_->log().Clear();
    auto load = engine_->LoadSceneAsync(name);
    const auto seen = RunLoad(*load);
    ASSERT_TRUE(load->isDone()) << name;
    EXPECT_TRUE(load->failed()) << name;
    EXPECT_LT(load->progress(), 1.0f) << name;
    EXPECT_TRUE(engine_->log().Contains("scene load failed: ")) << name;
    EXPECT_EQ(engine_->currentScene().name(), "Old") << name;
    if (std::string(name) == "LateFault") {
      EXPECT_GT(seen.size(), 10u) << "the fault was found while building";
      EXPECT_NE(load->error().find("LateFault.json"), std::string::npos) << load->error();
      EXPECT_NE(load->error().find("no object at path 'Row0/Nope'"), std::string::npos) << load->error();
    }
  }
  EXPECT_EQ(JournalCount("Row0.create"), 0);
  // The count is read here and not predicted, because the four failing loads take different
  // numbers of frames while Keeper goes on updating.
  const int before = Rec("Keeper").updates;
  Frames(1);
  EXPECT_EQ(Rec("Keeper").updates, before + 1);
}

TEST_F(EngineTest, QueuedAsyncLoadsRunOneAfterTheOther) {
  Assets().Scene("One", RowScene(5));
  Assets().Scene("Two", R"({"objects":[{"name":"Second","components":[{"type":"KitRecorder"}]}]})");
  auto one = engine_->LoadSceneAsync("One");
  auto two = engine_->LoadSceneAsync("Two");
  RunLoad(*one);
  EXPECT_TRUE(one->isDone());
  // Both loads were requested before any frame ran, yet finishing the first leaves the second
  // unfinished.
  EXPECT_FALSE(two->isDone());
  RunLoad(*two);
  EXPECT_EQ(engine_->currentScene().name(), "Two");
  // A destroy entry for Row0 proves that scene One was really activated and then replaced, not
  // skipped in favour of the later request.
  EXPECT_EQ(JournalCount("Row0.destroy"), 1);
}

TEST_F(EngineTest, DontDestroyOnLoadMovesTheRootToThePersistentScene) {
  Assets().Scene("Next", R"({"objects":[{"name":"Fresh"}]})");
  Scene& s = engine_->NewScene("t");
  SceneObject& root = s.CreateObject("Managers");
  SceneObject& child = root.CreateChild("Audio");
  Recorder& r = child.AddComponent<Recorder>();
  // Called on the child, yet the whole tree moves: root and child both report the persistent
  // scene, and the old scene is left without roots.
  child.DontDestroyOnLoad();
  EXPECT_EQ(root.scene(), &engine_->persistentScene());
  EXPECT_EQ(child.scene(), &engine_->persistentScene());
  EXPECT_EQ(s.roots().size(), 0u);
  Frames(1);
  engine_->LoadSceneNow("Next");
  auto load = engine_->LoadSceneAsync("Next");
  RunLoad(*load);
  Frames(2);
  EXPECT_EQ(JournalCount("Audio.destroy"), 0);
  // The frame before the loads gives 1 update, the background load at least 1 and the last two
  // frames 2, which makes 4.
  EXPECT_GE(r.updates, 4) << "it keeps running through the loads";
  // The address is unchanged, so references taken before the move remain usable after it and after
  // both loads.
  EXPECT_EQ(engine_->FindObject("Managers/Audio"), &child);
  EXPECT_NE(engine_->FindObject("Fresh"), nullptr);
}

TEST_F(EngineTest, DontDestroyOnLoadFromOnCreateSurvivesTheNextLoad) {
  Assets().Scene("Boot", R"({"objects":[
    {"name":"Services","components":[{"type":"KitRecorder","fields":{"persist":true}}]},
    {"name":"Local","components":[{"type":"KitRecorder"}]}]})");
  Assets().Scene("Menu", R"({"objects":[{"name":"MenuRoot"}]})");
  // Services moves itself out of the scene while that scene is still being activated. Local comes
  // after it in the file and must still be created and stay behind.
  engine_->LoadSceneNow("Boot");
  EXPECT_EQ(engine_->FindObject("Services")->scene(), &engine_->persistentScene());
  EXPECT_EQ(engine_->FindObject("Local")->scene(), &engine_->currentScene());
  Frames(1);
  engine_->LoadSceneNow("Menu");
  Frames(1);
  EXPECT_EQ(JournalCount("Services.destroy"), 0);
  EXPECT_EQ(JournalCount("Local.destroy"), 1);
  // One update comes from the frame in Boot and one from the frame in Menu, so the persistent copy
  // is neither skipped nor restarted.
  EXPECT_EQ(Rec("Services").updates, 2);
  // Also through a background load.
  auto load = engine_->LoadSceneAsync("Boot");
  RunLoad(*load);
  EXPECT_EQ(engine_->persistentScene().roots().size(), 2u) << "each load of Boot adds its own Services";
}

TEST_F(EngineTest, FindObjectLooksInTheCurrentSceneFirst) {
  Scene& s = engine_->NewScene("t");
  SceneObject& kept = s.CreateObject("Same");
  // The first object has to leave the scene before its namesake is made, which puts one Same in
  // each scene and makes the lookup order visible.
  kept.DontDestroyOnLoad();
  SceneObject& local = s.CreateObject("Same");
  EXPECT_EQ(engine_->FindObject("Same"), &local);
  // Replacing the current scene removes the local namesake, so the same lookup now falls back to
  // the persistent one.
  engine_->NewScene("u");
  EXPECT_EQ(engine_->FindObject("Same"), &kept);
}

TEST_F(EngineTest, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // GTEST_SKIP returns from the test, so the thread below is not started in such a build.
  GTEST_SKIP() << "the browser build has no threads";
#endif
  Recorder& r = engine_->NewScene("t").CreateObject("R").AddComponent<Recorder>();
  Frames(1);
  int updatesSeen = -1;
  std::thread sdk([&] { engine_->mainThread().Post([&] { updatesSeen = r.updates; }); });
  // Joining first guarantees that the work is queued before the next frame and that the check
  // below does not race with the other thread.
  sdk.join();
  EXPECT_EQ(updatesSeen, -1);
  Frames(1);
  // One update had happened before the post. A value of 1 and not 2 shows that the queue is
  // emptied ahead of this frame's updates, and the initial -1 could not be mistaken for a count.
  EXPECT_EQ(updatesSeen, 1) << "before the frame's updates";
}

TEST_F(EngineTest, TimeIsScaledAndNeverRunsBackwards) {
  Time& t = engine_->time();
  t.SetTimeScale(0.25);
  // Frame is called directly to fix the step: 0.1 real seconds at scale 0.25 give 0.025 scaled
  // ones.
  engine_->Frame(0.1);
  EXPECT_DOUBLE_EQ(t.deltaTime(), 0.025);
  EXPECT_DOUBLE_EQ(t.unscaledDeltaTime(), 0.1);
  // A negative scale is clamped to 0, so the second frame adds nothing to the scaled time, which
  // stays at 0.025, while the unscaled time goes on to 0.2.
  t.SetTimeScale(-3);
  EXPECT_EQ(t.timeScale(), 0.0);
  engine_->Frame(0.1);
  EXPECT_DOUBLE_EQ(t.time(), 0.025);
  EXPECT_DOUBLE_EQ(t.unscaledTime(), 0.2);
  EXPECT_EQ(t.frameCount(), 2u);
  EXPECT_EQ(&GameTime(), &t);
}

TEST_F(EngineTest, OneEngineAtATimeAndPlatformQuitEndsTheLoop) {
  EXPECT_THROW(Engine second, EngineError);
  // The failed construction must not disturb the registration of the first engine as the current
  // one.
  EXPECT_EQ(&Engine::Current(), engine_.get());
  EXPECT_FALSE(engine_->quitRequested());
  Platform().Quit();
  EXPECT_TRUE(engine_->quitRequested());
  EXPECT_TRUE(hooks().quitRequested);
  // With no engine left the two accessors differ: CurrentOrNull returns null, while Current
  // throws.
  engine_.reset();
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
  EXPECT_THROW(Engine::Current(), EngineError);
}

TEST_F(EngineTest, AStoreAttachedLaterIsRefusedUntilItComesAndThenKept) {
  engine_.reset();
  EngineConfig cfg;
  cfg.storeAttachedLater = true;
  engine_ = std::make_unique<Engine>(std::move(cfg));
  engine_->log().SetSink([](std::string_view) {});
  EXPECT_FALSE(engine_->hasStore());
  EXPECT_THROW(engine_->store(), EngineError);
  EXPECT_THROW(Settings(), EngineError);
  Frames(2);  // frames run without a store
  // A null store is refused and does not use up the single attachment, since the real store is
  // still accepted below.
  EXPECT_THROW(engine_->AttachStore(nullptr), EngineError);

  auto store = SettingsStore::OpenInMemory();
  store->SetInt("coins", 7);
  // The raw pointer is taken before the move; handing over ownership leaves the store itself where
  // it is, so the address can be compared afterwards.
  SettingsStore* attached = store.get();
  engine_->AttachStore(std::move(store));
  ASSERT_TRUE(engine_->hasStore());
  EXPECT_EQ(&Settings(), attached);
  // A second store would split the saves: refused, and the first one stays.
  EXPECT_THROW(engine_->AttachStore(SettingsStore::OpenInMemory()), EngineError);
  EXPECT_EQ(engine_->store().GetInt("coins"), 7);
}

TEST_F(EngineTest, AnUnfinishedLoadOutlivingItsEngineLeavesTheNextEngineAlone) {
  Assets().Scene("Held", RowScene(20));
  auto load = engine_->LoadSceneAsync("Held");
  load->allowSceneActivation = false;
  Frames(20);
  // Confirms that the load is built and held, so that it really owns a scene when its engine goes
  // away.
  ASSERT_FLOAT_EQ(load->progress(), 0.9f);
  Restart(256);
  test::RegisterKitTypes();
  Scene& s = engine_->NewScene("fresh");
  std::vector<ObjectRef> objects;
  std::vector<Ref<Recorder>> recorders;
  // The 25 new objects outnumber the 20 held rows. If the new engine hands out the same slots
  // again, releasing the old scene's handles by slot alone would kill some of these.
  for (int i = 0; i < 25; ++i) {
    SceneObject& o = s.CreateObject("N" + std::to_string(i));
    objects.emplace_back(o);
    recorders.emplace_back(o.AddComponent<Recorder>());
  }
  load.reset();  // frees the old engine's half-loaded scene
  for (int i = 0; i < 25; ++i) {
    EXPECT_TRUE(objects[i].alive()) << i;
    EXPECT_TRUE(recorders[i].alive()) << i;
  }
}

}  // namespace
}  // namespace bw
