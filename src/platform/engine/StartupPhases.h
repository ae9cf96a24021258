// StartupPhases: marks on the way from the process's start to its first presented frame. With
// BW_STARTUP_PHASES set in the environment each mark prints "startup phase NAME at unix ns N"
// on standard output (bench/cold_start.sh PHASES=1 turns them into a timeline), so a slow start
// can be taken apart without a profiler; otherwise a mark costs one test of a flag. In the
// browser build each mark is also a performance mark "bw:NAME" on the page. Safe from any
// thread. Depends on: the C++ library only.
#pragma once

namespace bw {

// Marks that start-up reached `phase` (a name without spaces) now.
void MarkStartupPhase(const char* phase);

}  // namespace bw
