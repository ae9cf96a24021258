// Registers every component type of the engine and the game, once per process.
// Depends on: every module.
#pragma once

namespace bw {
void RegisterAllTypes();
}  // namespace bw
