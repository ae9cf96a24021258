// LinkOpener: opens a web address with the system, the way every link of the game does, and
// tells the player what happened with a short notice: "Opened in your browser", or "You are
// offline" when the device has no internet (then nothing is opened).
// Depends on: engine (platform hooks), Notices.
#pragma once

#include <string_view>

namespace bw {

// Returns whether the address was handed to the system.
bool OpenLink(std::string_view url);

}  // namespace bw
