// Engine speed: one frame over 10,000 objects with an every-frame component (target: under
// 50 ns per component call), scheduling and firing 10,000 delayed calls, and loading a
// 10,000-object scene file written to a temporary folder (target: under 100 ms).
// Depends on: the engine, Google Benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {
namespace {

constexpr int kObjects = 10000;

// The cheapest useful every-frame behaviour, so the numbers are the engine's own cost.
class Spinner : public Component {
 public:
  static void Register(TypeRegistry& r) {
    r.Add<Spinner>("BenchSpinner")
        .Field("speed", &Spinner::speed)
        .Field("count", &Spinner::count)
        .Field("axis", &Spinner::axis)
        .Field("label", &Spinner::label)
        .Field("partner", &Spinner::partner)
        .Op("Tick", &Spinner::Tick);
  }
  void OnUpdate() override { angle += speed; }
  void Tick() { ++count; }
  float speed = 1;
  float angle = 0;
  int32_t count = 0;
  Vec3 axis{0, 1, 0};
  std::string label;
  ObjectRef partner;
};

std::unique_ptr<Engine> QuietEngine(const std::filesystem::path& assets = "assets") {
  EngineConfig cfg;
  cfg.assetsDir = assets;
  auto e = std::make_unique<Engine>(std::move(cfg));
  e->log().SetSink([](std::string_view) {});
  Spinner::Register(TypeRegistry::Global());
  return e;
}

void BM_FrameOfEveryFrameComponents(benchmark::State& state) {
  auto engine = QuietEngine();
  Scene& s = engine->NewScene("bench");
  // Ten roots of a thousand children each: the update walk does not depend on the tree's shape,
  // but a flat list of roots would flatter the creation order.
  for (int r = 0; r < 10; ++r) {
    SceneObject& root = s.CreateObject("Root" + std::to_string(r));
    for (int i = 0; i < kObjects / 10; ++i) root.CreateChild("Item" + std::to_string(i)).AddComponent<Spinner>();
  }
  engine->Frame(1.0 / 60.0);  // the first frame runs the starts
  for (auto _ : state) engine->Frame(1.0 / 60.0);
  state.counters["per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfEveryFrameComponents)->Unit(benchmark::kMicrosecond);

void BM_ScheduleAndFireDelayedCalls(benchmark::State& state) {
  auto engine = QuietEngine();
  Scene& s = engine->NewScene("bench");
  std::vector<Spinner*> targets;
  for (int i = 0; i < 100; ++i) targets.push_back(&s.CreateObject("T" + std::to_string(i)).AddComponent<Spinner>());
  engine->Frame(1.0 / 60.0);
  for (auto _ : state) {
    // Due times spread over one second, all fired by one long frame.
    for (int i = 0; i < kObjects; ++i) targets[i % 100]->Invoke("Tick", (i % 997) / 1000.0);
    engine->Frame(1.0);
  }
  int64_t fired = 0;
  for (Spinner* t : targets) fired += t->count;
  if (fired != static_cast<int64_t>(state.iterations()) * kObjects) state.SkipWithError("not every call fired");
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ScheduleAndFireDelayedCalls)->Unit(benchmark::kMillisecond);

// Writes a scene of `count` objects: roots with nine children each, every object with one
// component, the children's fields including a reference to a sibling.
std::filesystem::path WriteBigScene(int count) {
  const auto dir = std::filesystem::temp_directory_path() / ("bw_bench_engine_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream out(dir / "scenes" / "Big.json", std::ios::binary | std::ios::trunc);
  out << "{\"objects\":[\n";
  const int groups = count / 10;
  for (int g = 0; g < groups; ++g) {
    out << (g ? ",\n" : "") << R"({"name":"G)" << g << R"(","position":[)" << g << R"(,0,0],"components":[{"type":"BenchSpinner","fields":{"speed":0.5,"label":"group"}}],"children":[)";
    for (int c = 0; c < 9; ++c)
      out << (c ? "," : "") << R"({"name":"C)" << c << R"(","rotation":[0,)" << c * 36
          << R"(,0],"components":[{"type":"BenchSpinner","fields":{"speed":1.5,"count":)" << c
          << R"(,"axis":[0,1,0],"partner":"G)" << g << "/C" << (c + 1) % 9 << R"("}}]})";
    out << "]}";
  }
  out << "\n]}\n";
  return dir;
}

void BM_LoadTenThousandObjectScene(benchmark::State& state) {
  const auto dir = WriteBigScene(kObjects);
  auto engine = QuietEngine(dir);
  for (auto _ : state) {
    engine->LoadSceneNow("Big");
    benchmark::DoNotOptimize(engine->currentScene().roots().size());
  }
  const bool whole = engine->currentScene().roots().size() == static_cast<size_t>(kObjects / 10);
  engine->NewScene("empty");
  engine.reset();
  std::filesystem::remove_all(dir);
  if (!whole) state.SkipWithError("the scene did not load whole");
}
BENCHMARK(BM_LoadTenThousandObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
