// Placeholder until the app lands. Depends on: nothing.
#include "app/App.h"

namespace bw {
int RunApp(int, char**) { return 0; }
}  // namespace bw
