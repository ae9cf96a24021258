// Benchmarks for SettingsStore: durable writes per second and reads per second on a store
// file the size the game keeps (a few dozen keys). Depends on Google Benchmark and bw_store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A store in its own scratch folder, filled like a save after a few sessions.
class ScratchStore {
 public:
  explicit ScratchStore(const std::string& name)
      : dir_(fs::temp_directory_path() /
             ("bw_bench_store_" + std::to_string(::getpid()) + "_" + name)) {
    fs::remove_all(dir_);
    store_ = bw::SettingsStore::Open(dir_);
    for (int i = 0; i < 40; ++i) keys_.push_back("Level" + std::to_string(i) + "Stars");
    keys_.push_back("Coins");
    keys_.push_back("CurrentPlayer");
    for (size_t i = 0; i < keys_.size(); ++i) store_->SetInt(keys_[i], static_cast<int32_t>(i));
  }
  ~ScratchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

  bw::SettingsStore& store() { return *store_; }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  fs::path dir_;
  std::unique_ptr<bw::SettingsStore> store_;
  std::vector<std::string> keys_;
};

// Each write is committed and synced, so this is bounded by the disk's fsync rate.
void BM_SetIntDurable(benchmark::State& state) {
  ScratchStore s("set");
  int32_t i = 0;
  for (auto _ : state) {
    s.store().SetInt(s.keys()[static_cast<size_t>(i) % s.keys().size()], i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
  ScratchStore s("get");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.store().GetInt(s.keys()[i % s.keys().size()]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

// Absent keys are the common case on a first run, when every read falls through to 0.
void BM_GetIntAbsent(benchmark::State& state) {
  ScratchStore s("absent");
  for (auto _ : state) benchmark::DoNotOptimize(s.store().GetInt("NeverWritten"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntAbsent);

// Writes without the disk, to show how much of a durable write is the sync itself.
void BM_SetIntInMemory(benchmark::State& state) {
  auto store = bw::SettingsStore::OpenInMemory();
  int32_t i = 0;
  for (auto _ : state) store->SetInt("Coins", i++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntInMemory);

// A first start: the folder exists, the file does not. Each round opens a new store and
// closes it again, which is what the game pays before its first frame on a new device.
void BM_OpenFresh(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("bw_bench_store_" + std::to_string(::getpid()) + "_fresh");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    state.ResumeTiming();
    benchmark::DoNotOptimize(bw::SettingsStore::Open(dir));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_OpenFresh)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every later start: a healthy store of a few dozen keys is checked and opened.
void BM_OpenHealthy(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("bw_bench_store_" + std::to_string(::getpid()) + "_healthy");
  fs::remove_all(dir);
  {
    auto store = bw::SettingsStore::Open(dir);
    for (int i = 0; i < 42; ++i) store->SetInt("Level" + std::to_string(i) + "Stars", i);
  }
  for (auto _ : state) benchmark::DoNotOptimize(bw::SettingsStore::Open(dir));
  fs::remove_all(dir);
}
BENCHMARK(BM_OpenHealthy)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
