// Brackwold's entry point: hands the command line to the app.
// Depends on: App.
#include "app/App.h"

int main(int argc, char** argv) { return bw::RunApp(argc, argv); }
