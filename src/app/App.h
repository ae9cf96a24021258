// The app: command line, boot, the main loop (windowed or headless) and scripted runs.
// Depends on: the engine and every module of the game.
#pragma once

namespace bw {

// Runs Brackwold with the given command line; returns the process exit code.
int RunApp(int argc, char** argv);

}  // namespace bw
