// Command-line options of the game. Bad options get a message and a non-zero exit.
// Depends on: the standard library only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bw {

struct Options {
  bool headless = false;
  bool help = false;
  std::string scenario;
  std::string dataDir;
  std::string assetsDir;
  std::string screenshotDir;
  std::string scene;
  std::optional<int> level;
  std::optional<int> rifle;
  std::optional<int> timedemoFrames;
  std::optional<double> quitAfter;  // headless real-time runs: stop after this many seconds
  std::optional<bool> adsFill;
  std::optional<double> adsLatency;
  std::optional<int> windowWidth;   // --window WIDTHxHEIGHT
  std::optional<int> windowHeight;
  bool renderScaleGiven = false;    // --render-scale: auto (unset scale) or a fixed share
  std::optional<float> renderScale;
};

// Parses argv; throws std::invalid_argument with a message naming the option and the reason.
Options ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace bw
