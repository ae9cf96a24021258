// The headless engine fixture. Depends on: the engine.
#include "support/EngineFixture.h"

#include <cmath>
#include <cstdlib>

#include "platform/engine/ClassWideFields.h"

namespace bw::test {

std::filesystem::path AssetsDir() {
  if (const char* a = std::getenv("BW_ASSETS")) return a;
  return "assets";
}

void EngineFixture::SetUp() {
  // Class-wide fields outlive the engine of the previous test.
  ClassWideFields::ResetAll();
  EngineConfig cfg;
  cfg.assetsDir = AssetsDir();
  engine_ = std::make_unique<Engine>(std::move(cfg));
  engine_->log().SetSink([](std::string_view) {});
}

void EngineFixture::TearDown() {
  engine_.reset();
  ClassWideFields::ResetAll();
}

void EngineFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame(1.0 / 60.0);
}

void EngineFixture::Advance(double seconds) {
  const long frames = std::lround(seconds * 60.0);
  for (long i = 0; i < frames; ++i) engine_->Frame(1.0 / 60.0);
}

RecordingHooks& EngineFixture::hooks() { return static_cast<RecordingHooks&>(engine_->hooks()); }

}  // namespace bw::test
