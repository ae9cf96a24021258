// LevelCount: storage of the class-wide level count. Depends on: LevelCount.h.
#include "progress/LevelCount.h"

namespace bw::progress {

int32_t LevelCount::totalLevel = 0;

}  // namespace bw::progress
