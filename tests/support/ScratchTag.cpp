// Process id plus a random part read once: the id keeps names readable when a folder is left
// behind, the random part separates processes that share an id.
#include "support/ScratchTag.h"

#include <cstdio>
#include <random>

#include <unistd.h>

namespace bw::test {

const std::string& ScratchTag() {
  static const std::string tag = [] {
    std::random_device device;
    char random[9];
    std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(device()));
    return std::to_string(::getpid()) + "-" + random;
  }();
  return tag;
}

}  // namespace bw::test
