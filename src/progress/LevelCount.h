// LevelCount: the number of levels as the main menu last counted them. It lives in memory only,
// keeps its value across scene loads and is 0 until the menu first starts. The level progress
// rule reads it; the menu writes it.
// Depends on: the standard library only.
#pragma once

#include <cstdint>

namespace bw::progress {

struct LevelCount {
  static int32_t totalLevel;
};

}  // namespace bw::progress
