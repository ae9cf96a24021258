// The splash screen's UI as the game lays it out, for the tests and benchmarks that paint or
// draw it: the canvas of the shipped assets/scenes/Splash.json (its services and loader left
// out: they belong to other modules) is built in an engine and laid out at a window size as
// SceneRenderer does it, so the pictures follow whatever the scene and UiLayout draw.
// Depends on: the engine, the ui components, UiLayout, nlohmann-json.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/ClassWideFields.h"
#include "platform/engine/Engine.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/UiTypes.h"
#include "support/ScratchTag.h"

namespace bw::render::testing {

// The splash's UI at `width` x `height`, measured with `measure`. Throws std::runtime_error when
// the shipped scene cannot be read.
inline UiDrawList SplashDrawList(const std::string& assetsDir, int width, int height,
                                 const TextMeasure& measure) {
  std::ifstream in(assetsDir + "/scenes/Splash.json");
  if (!in) throw std::runtime_error(assetsDir + "/scenes/Splash.json: cannot be read");
  nlohmann::json scene = nlohmann::json::parse(in);
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& o : scene.at("objects"))
    if (o.value("name", "") == "Canvas") kept.push_back(o);
  scene["objects"] = kept;
  // A scenes folder of its own holding only the canvas.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bw-splash-" + bw::test::ScratchTag());
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Splash.json") << scene.dump();
  RegisterUiTypes(TypeRegistry::Global());
  ClassWideFields::ResetAll();
  UiDrawList underlay, list;
  {
    EngineConfig cfg;
    cfg.assetsDir = dir;
    Engine engine(std::move(cfg));
    engine.log().SetSink([](std::string_view) {});
    engine.LoadSceneNow("Splash");
    engine.Frame(1.0 / 60.0);
    UiLayout::Build(engine, width, height, 1.0f).Draw(underlay, list, measure);
  }
  ClassWideFields::ResetAll();
  std::filesystem::remove_all(dir);
  return list;
}

}  // namespace bw::render::testing
