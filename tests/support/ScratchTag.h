// A tag for naming a test process's scratch folders under the shared temporary directory.
// Several builds (plain, sanitized, browser, other checkouts) run the same tests at once, and a
// process id alone does not tell them apart: under node every wasm program has the same one.
// Depends on the standard library only.
#pragma once

#include <string>

namespace bw::test {

// The same for the whole life of the process; different, with near certainty, between two
// processes that run at the same time. Safe to call from any test.
const std::string& ScratchTag();

}  // namespace bw::test
