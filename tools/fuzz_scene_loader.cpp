// libFuzzer target for the scene loader: every input is a scene file, optionally followed by
// prefab files, each after a line "--- NAME":
//
//   {"objects":[{"prefab":"A"}]}
//   --- A
//   {"root":{"name":"A","children":[{"prefab":"B"},{"prefab":"B"}]}}
//   --- B
//   {"root":{"name":"B"}}
//
// The scene is read by bw::ParseScene with those prefabs (and a few fixed ones: prefabs that
// refer inside themselves, include each other, include themselves, or are malformed) and, when
// it parses, built with a SceneBuilder in small slices, switched to inside an Engine and run for
// a few frames. Whatever the bytes, the only fault allowed out is a SceneError, and no input
// may take more memory or time than the scene limits allow: prefabs that multiply are refused.
// Depends on: the engine, the UI components, libFuzzer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneFile.h"
#include "platform/ui/UiTypes.h"

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string>& FixedPrefabs() {
  static const std::map<std::string, std::string> fixed{
      {"Crate", R"({"root":{"name":"Crate","components":[
      {"type":"Animator","fields":{"states":"Idle,Open","defaultState":"Idle"}},
      {"type":"CopyPose","fields":{"source":"Lid"}}],
      "children":[{"name":"Lid","position":[0,1,0],"components":[{"type":"ClipAnimation","fields":{"duration":0.5}}]}]}})"},
      {"Pair", R"({"root":{"name":"Pair","children":[
      {"prefab":"Crate","name":"A","set":{"Lid#ClipAnimation.loop":true}},
      {"prefab":"Crate","name":"B","set":{"#CopyPose.source":"/Camera"}}]}})"},
      {"Loop", R"({"root":{"name":"Loop","children":[{"prefab":"Loop"}]}})"},
      {"Broken", R"({"root":{"name":)"},
  };
  return fixed;
}

// Splits an input into the scene text and the prefab texts that follow it.
std::string SplitInput(std::string_view in, std::map<std::string, std::string>& prefabs) {
  constexpr std::string_view kMark = "\n--- ";
  size_t at = in.find(kMark);
  const std::string scene(in.substr(0, at));
  while (at != std::string_view::npos) {
    const size_t nameStart = at + kMark.size();
    const size_t nameEnd = in.find('\n', nameStart);
    const std::string name(in.substr(nameStart, nameEnd == std::string_view::npos ? std::string_view::npos : nameEnd - nameStart));
    at = nameEnd == std::string_view::npos ? nameEnd : in.find(kMark, nameEnd);
    const size_t textStart = nameEnd == std::string_view::npos ? in.size() : nameEnd + 1;
    const size_t textEnd = at == std::string_view::npos ? in.size() : at;
    prefabs[name] = std::string(in.substr(textStart, textEnd - textStart));
  }
  return scene;
}

// One engine for the whole run: making one per input would measure SQLite, not the loader.
struct Harness {
  Harness() {
    root = fs::temp_directory_path() / ("bw_fuzz_scene_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    bw::EngineConfig cfg;
    cfg.assetsDir = root;
    engine = std::make_unique<bw::Engine>(std::move(cfg));
    engine->log().SetSink([](std::string_view) {});
    bw::RegisterEngineTypes(bw::TypeRegistry::Global());
    bw::RegisterUiTypes(bw::TypeRegistry::Global());
    // Smaller than the game's limits, so a multiplying input is refused in milliseconds, and
    // the largest scene that passes is still quick to build and run.
    limits.maxObjects = 4000;
    limits.maxParts = 40000;
  }
  ~Harness() {
    engine.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  std::unique_ptr<bw::Engine> engine;
  bw::SceneLimits limits;
};

Harness& H() {
  static Harness h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Harness& h = H();
  std::map<std::string, std::string> prefabs = FixedPrefabs();
  const std::string text = SplitInput(std::string_view(reinterpret_cast<const char*>(data), size), prefabs);
  std::unique_ptr<bw::Scene> scene;
  try {
    bw::SceneBuilder builder(bw::ParseScene(text, "fuzz.json", bw::PrefabSource(h.root / "prefabs", &prefabs), h.limits));
    // Small slices, as a background load would take them.
    while (!builder.Step(7)) {
    }
    scene = builder.Take();
  } catch (const bw::SceneError&) {
    return 0;
  }
  // It built: now let it run, and be replaced.
  h.engine->SwitchToBuilt(std::move(scene));
  for (int i = 0; i < 3; ++i) h.engine->Frame(1.0 / 60.0);
  h.engine->SetFocus(false);
  h.engine->NewScene("empty");
  h.engine->SetFocus(true);
  h.engine->Frame(1.0 / 60.0);
  return 0;
}
