// Brackwold's entry point: hands the command line to the app.
// Depends on: App, engine StartupPhases.
#include "app/App.h"
#include "platform/engine/StartupPhases.h"

int main(int argc, char** argv) {
  bw::MarkStartupPhase("main");
  return bw::RunApp(argc, argv);
}
