// Clipboard: puts text on the desktop's clipboard through SDL. Without SDL video (headless
// runs, tests) there is no clipboard, and the call only reports that nothing was copied.
// Depends on SDL2 (in the .cpp).
#pragma once

#include <string>

namespace bw::android {

// True when the text reached the system clipboard.
bool CopyToSystemClipboard(const std::string& text);

}  // namespace bw::android
