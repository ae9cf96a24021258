// A test fixture that runs an engine without a window: in-memory settings, recording platform
// hooks, the built-in assets folder, and a quiet log. Every registered class-wide field is
// reset before the engine starts and after it ends.
// Depends on: the engine, GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace bw::test {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `n` frames of 1/60 s.
  void Frames(int n);
  // Runs frames of 1/60 s until `seconds` of real time have passed.
  void Advance(double seconds);
  RecordingHooks& hooks();

  std::unique_ptr<Engine> engine_;
};

// Adds a component with its fields set before it is created, as a scene file would: the object
// is held inactive while `setup` runs, so OnCreate sees the configured fields.
template <class T, class F>
T& AddConfigured(SceneObject& o, F&& setup) {
  const bool was = o.activeSelf();
  o.SetActive(false);
  T& c = o.AddComponent<T>();
  setup(c);
  o.SetActive(was);
  return c;
}

// The assets folder of the source tree (BW_ASSETS, else ./assets).
std::filesystem::path AssetsDir();

}  // namespace bw::test
