// UiLayout: turns the live Canvas/UiRect trees into screen rectangles scaled to the window, draws
// them into a UiDrawList in the game's style (panels, buttons with pressed and disabled looks,
// fill bars, labels, named pictures such as the scope), and answers which button a click at a
// screen point reaches. One layout is made per frame and used both for drawing and for clicks,
// so what the player sees is what the player hits.
// Depends on: engine (scenes), ui components, UiDrawList, ScopeOverlay.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/UiDrawList.h"
#include "platform/ui/UiRect.h"

namespace bw {
class Engine;
class SceneObject;
class Button;
class Canvas;
class Component;
}  // namespace bw

namespace bw::render {

// The display's pixel density as the platform reports it (window pixels per 160 dpi pixel;
// 1 until told). Set once the window is open and whenever it moves to another display.
float DisplayDensity();
void SetDisplayDensity(float density);

// Measures text for wrapping and centring (UiRenderer::MeasureText or a Font).
using TextMeasure = std::function<glm::vec2(std::string_view text, float size, bool bold)>;

struct UiElement {
  SceneObject* object = nullptr;
  Rect rect;              // window pixels, bottom-left origin (as UiRect resolves)
  float scale = 1.0f;     // canvas scale: reference pixels to window pixels
  int depth = 0;          // drawing order across every canvas; larger is on top
  bool blocksClicks = false;
};

struct CanvasLayout {
  Canvas* canvas = nullptr;
  bool cameraMode = false;  // drawn by its camera behind that camera's near models
  std::vector<UiElement> elements;  // in drawing order
};

class UiLayout {
 public:
  // Lays out every active, enabled Canvas of the current and persistent scenes, in ascending
  // sortOrder (ties in scene order), for a window of `width` x `height` pixels on a display of
  // `density` (pixels per 160 dpi pixel, at least 1): controls grow to the thumb size times it.
  static UiLayout Build(Engine& engine, int width, int height, float density = DisplayDensity());

  const std::vector<CanvasLayout>& canvases() const { return canvases_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The element of `object`, or nullptr when it is not laid out (inactive, no canvas above it).
  const UiElement* Find(const SceneObject* object) const;
  // The button a click at (x, y) (window pixels, top-left origin) reaches: the topmost element
  // under the point that blocks clicks, when it is an active interactable button or inside one.
  Button* HitButton(float x, float y) const;
  // The topmost active interactable button whose hotkey is `key`.
  Button* HotkeyButton(const std::string& key) const;

  // Draws the canvases; overlay canvases go to `overlay`, camera-mode canvases to `underlay`
  // (pass the same list for both to flatten them).
  void Draw(UiDrawList& underlay, UiDrawList& overlay, const TextMeasure& measure) const;

 private:
  void Walk(SceneObject& o, const Rect& parent, float scale, float minControl, CanvasLayout& out, int& depth);
  std::vector<CanvasLayout> canvases_;
  int width_ = 0, height_ = 0;
  bool portrait_ = false;  // the canvas being walked uses its upright arrangement
};


// Converts a bottom-left-origin rectangle to the draw list's top-left origin.
UiRect ToScreen(const Rect& r, int screenHeight);

}  // namespace bw::render
