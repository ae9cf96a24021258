// Shared pieces of the engine tests: a component that writes its lifecycle into a journal, a
// component with one field of every kind scene files can assign, a throwaway assets folder,
// and helpers that build a scene from JSON text.
// Depends on: the engine, GoogleTest, tests/support/EngineFixture.h.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/ScratchTag.h"

namespace bw::test {

// Every lifecycle call of every Recorder in the order it happened, as "<object>.<event>".
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> events;
  return events;
}

// Counts of the journal entries equal to `event`.
inline int JournalCount(const std::string& event) {
  int n = 0;
  for (const auto& e : Journal()) n += e == event;
  return n;
}

// A component that records what the engine does to it. OnCreate also records whether its
// reference field was already assigned, which is how tests see that creation comes after the
// whole scene's references are in place.
class Recorder : public Component {
 public:
  static void Register(TypeRegistry& r) {
    r.Add<Recorder>("KitRecorder")
        .Field("other", &Recorder::other)
        .Field("n", &Recorder::n)
        .Field("persist", &Recorder::persistOnCreate)
        .Op("Mark", &Recorder::Mark)
        .Op("Chain", &Recorder::Chain)
        .Op("Count", &Recorder::Count)
        .Op("Fail", &Recorder::Fail)
        .Op("Persist", &Recorder::Persist);
  }

  void OnCreate() override {
    Note(other.alive() ? "create(other=" + other->name() + ")" : "create");
    if (persistOnCreate) gameObject().DontDestroyOnLoad();
    if (failOnCreate) throw std::runtime_error("create went wrong");
  }
  void OnStart() override { Note("start"); }
  void OnUpdate() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnFocus(bool focused) override { Note(focused ? "focus" : "blur"); }

  // Operations called by name.
  void Mark() { Note("mark@" + std::to_string(n)); }
  void Count() { ++calls; }
  // Asks for another call while delayed calls are being fired.
  void Chain() {
    Note("chain");
    Invoke("Mark", 0);
  }
  void Fail() { throw std::runtime_error("mark failed"); }
  void Persist() { gameObject().DontDestroyOnLoad(); }

  void Note(const std::string& what) { Journal().push_back(gameObject().name() + "." + what); }

  ObjectRef other;
  int32_t n = 0;
  int updates = 0;
  int calls = 0;
  bool persistOnCreate = false;
  bool failOnCreate = false;
  std::function<void(Recorder&)> onUpdate;
};

// A second component type, so that references to "an object lacking that component" can fail.
class Marker : public Component {
 public:
  static void Register(TypeRegistry& r) { r.Add<Marker>("KitMarker").Field("label", &Marker::label); }
  std::string label;
};

enum class Mood { Calm, Alert, Fleeing };

// One field of every kind a scene file can assign.
class FieldBox : public Component {
 public:
  static void Register(TypeRegistry& r) {
    r.Add<FieldBox>("KitFieldBox")
        .Field("i", &FieldBox::i)
        .Field("f", &FieldBox::f)
        .Field("share", &FieldBox::share)
        .Within(0.0, 1.0)
        .Field("b", &FieldBox::b)
        .Field("s", &FieldBox::s)
        .Field("v", &FieldBox::v)
        .EnumField("mood", &FieldBox::mood, {{"Calm", Mood::Calm}, {"Alert", Mood::Alert}, {"Fleeing", Mood::Fleeing}})
        .Field("obj", &FieldBox::obj)
        .Field("marker", &FieldBox::marker)
        .Field("objs", &FieldBox::objs)
        .Field("markers", &FieldBox::markers)
        .Field("onPing", &FieldBox::onPing)
        .Static("Shared", &FieldBox::Shared)
        .Op("Ping", &FieldBox::Ping)
        .Op("Add", &FieldBox::Add)
        .Op("Scale", &FieldBox::Scale)
        .Op("Say", &FieldBox::Say)
        .Op("Toggle", &FieldBox::Toggle);
  }

  void Ping() { ++pings; }
  void Add(int32_t k) { i += k; }
  void Scale(float k) { f *= k; }
  void Say(std::string t) { s = std::move(t); }
  void Toggle(bool on) { b = on; }

  int32_t i = 0;
  float f = 0;
  float share = 0.5f;
  bool b = false;
  std::string s;
  Vec3 v{0.0f};
  Mood mood = Mood::Calm;
  ObjectRef obj;
  Ref<Marker> marker;
  RefList<SceneObject> objs;
  RefList<Marker> markers;
  CallBinding onPing;
  int pings = 0;
  static inline int32_t Shared = 0;
};

inline void RegisterKitTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  Recorder::Register(r);
  Marker::Register(r);
  FieldBox::Register(r);
}

// A fresh folder with scenes/ and prefabs/ inside, removed when the object goes away.
class TempAssets {
 public:
  TempAssets() {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "bench";
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("bw_engine_" + bw::test::ScratchTag() + "_" + std::to_string(counter++) + "_" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "prefabs");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path prefabs() const { return root_ / "prefabs"; }
  void Scene(const std::string& name, const std::string& text) const { Write(root_ / "scenes" / (name + ".json"), text); }
  void Prefab(const std::string& name, const std::string& text) const { Write(prefabs() / (name + ".json"), text); }

 private:
  static void Write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::filesystem::path root_;
};

// Parses `text` and builds it completely; throws SceneError like a load would.
inline std::unique_ptr<Scene> BuildScene(const std::string& text, const std::filesystem::path& prefabs = "/nonexistent",
                                         int budget = 1 << 20) {
  SceneBuilder b(ParseScene(text, "test.json", prefabs));
  while (!b.Step(budget)) {
  }
  return b.Take();
}

// The engine fixture with the kit's types registered and the journal emptied.
class KitFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterKitTypes();
    Journal().clear();
  }
  // Points the engine at a throwaway assets folder.
  TempAssets& Assets() {
    if (!assets_) {
      assets_ = std::make_unique<TempAssets>();
      engine_->SetAssetsDir(assets_->root());
    }
    return *assets_;
  }
  // The recorder on the object at `path` of the current (or persistent) scene.
  Recorder& Rec(const std::string& path) {
    SceneObject* o = engine_->FindObject(path);
    if (!o) throw std::runtime_error("no object " + path);
    return o->RequireComponent<Recorder>();
  }
  std::unique_ptr<TempAssets> assets_;
};

}  // namespace bw::test
