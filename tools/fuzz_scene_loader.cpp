// libFuzzer target for the scene loader: every input is read by bw::ParseScene and, when it
// parses, built with a SceneBuilder inside an Engine, then loaded as the current scene and run
// for a few frames. Whatever the bytes, the only fault allowed out is a SceneError.
// The engine's and the UI's component types are registered, and a throwaway prefab folder
// offers prefabs that refer inside themselves, include each other and include themselves.
// Depends on: the engine, the UI components, libFuzzer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneFile.h"
#include "platform/ui/UiTypes.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// One engine for the whole run: making one per input would measure SQLite, not the loader.
struct Harness {
  Harness() {
    root = fs::temp_directory_path() / ("bw_fuzz_scene_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    Write(root / "prefabs" / "Crate.json", R"({"root":{"name":"Crate","components":[
      {"type":"Animator","fields":{"states":"Idle,Open","defaultState":"Idle"}},
      {"type":"CopyPose","fields":{"source":"Lid"}}],
      "children":[{"name":"Lid","position":[0,1,0],"components":[{"type":"ClipAnimation","fields":{"duration":0.5}}]}]}})");
    Write(root / "prefabs" / "Pair.json", R"({"root":{"name":"Pair","children":[
      {"prefab":"Crate","name":"A","set":{"Lid#ClipAnimation.loop":true}},
      {"prefab":"Crate","name":"B","set":{"#CopyPose.source":"/Camera"}}]}})");
    Write(root / "prefabs" / "Loop.json", R"({"root":{"name":"Loop","children":[{"prefab":"Loop"}]}})");
    Write(root / "prefabs" / "Broken.json", R"({"root":{"name":)");
    bw::EngineConfig cfg;
    cfg.assetsDir = root;
    engine = std::make_unique<bw::Engine>(std::move(cfg));
    engine->log().SetSink([](std::string_view) {});
    bw::RegisterEngineTypes(bw::TypeRegistry::Global());
    bw::RegisterUiTypes(bw::TypeRegistry::Global());
  }
  ~Harness() {
    engine.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  std::unique_ptr<bw::Engine> engine;
};

Harness& H() {
  static Harness h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Harness& h = H();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    bw::SceneBuilder builder(bw::ParseScene(text, "fuzz.json", h.root / "prefabs"));
    // Small slices, as a background load would take them.
    while (!builder.Step(7)) {
    }
    builder.Take();
  } catch (const bw::SceneError&) {
    return 0;
  }
  // It built: now let it run, and be replaced.
  Write(h.root / "scenes" / "Fuzz.json", text);
  h.engine->LoadSceneNow("Fuzz");
  for (int i = 0; i < 3; ++i) h.engine->Frame(1.0 / 60.0);
  h.engine->SetFocus(false);
  h.engine->NewScene("empty");
  h.engine->Frame(1.0 / 60.0);
  return 0;
}
