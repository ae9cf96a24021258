// LayoutCheck: whether the UI on screen now stays usable at every window size the game
// supports: each button at least a thumb wide and tall, every button and text inside the
// window, clear of every advert the ads SDK shows at that size and not half hidden under a
// panel drawn over it, and every text readable against what is drawn behind it. Scripted runs use it through `expect layout-clear`, called
// on each screen with its adverts up, so the table of sizes below is walked for every screen.
// Depends on: engine, render UiLayout, ads (visible banners).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ads/AdPosition.h"

namespace bw {

class Engine;
class ScenarioRunner;

namespace render {
class UiLayout;
}

struct WindowSize {
  int width = 0;
  int height = 0;
  float density = 1.0f;  // pixels per 160 dpi pixel: a thumb-sized control is 44 x this
};

// Desktop windows from 800x600 to 2560x1440 and two phone screens held upright, at the
// densities such phones have (320 and 420 dpi).
const std::vector<WindowSize>& SupportedWindowSizes();

// The smallest control a thumb can hit: about 7 mm, 44 px at 160 dpi.
inline constexpr float kMinControlPixels = 44.0f;

// What is wrong with `layout` (made at its own size) beside the adverts at `ads` (window
// pixels, top-left origin): one line per fault, naming the object. Empty when all is well.
// A button or text that something drawn above it (and not part of it) covers in part is a
// fault; one hidden whole is not, as a dialog hides the screen behind it.
std::vector<std::string> CheckLayout(const render::UiLayout& layout, const std::vector<ads::PixelRect>& ads,
                                     float minControl = kMinControlPixels);

// WCAG contrast ratio of two sRGB colours (1 to 21).
float ContrastRatio(const glm::vec3& a, const glm::vec3& b);
// Every text on screen against what is drawn behind it (a button's face, a panel at its
// opacity, and where nothing opaque is, the 3D world, taken as anything from black to white):
// one line per text that reads below `minRatio`.
std::vector<std::string> CheckContrast(const render::UiLayout& layout, float minRatio = 4.5f);

// `expect layout-clear`: CheckLayout at every supported size with the adverts shown now, and
// CheckContrast once.
void AddLayoutScenarioCommands(ScenarioRunner& runner);

}  // namespace bw
