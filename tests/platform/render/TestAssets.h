// Where the tests find the shipped assets: $BW_ASSETS (set by CTest), else the source tree.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bw::render::testing {

inline std::string AssetsDir() {
  if (const char* env = std::getenv("BW_ASSETS")) return env;
  return (std::filesystem::path(__FILE__).parent_path() / "../../../assets").lexically_normal().string();
}

}  // namespace bw::render::testing
