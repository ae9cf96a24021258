// GameView: what the player sees. Owns the desktop window, the renderer and the scene renderer;
// draws the live scenes and the system overlays above them, keeps the UI layout of the last
// drawn frame (clicks must reach what was drawn) and reads drawn frames back for screenshots.
// Depends on: render (Window, Renderer, SceneRenderer, UiLayout, ScreenOverlays), engine.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/render/Image.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderScale.h"
#include "platform/render/ScreenOverlays.h"
#include "platform/render/UiLayout.h"

namespace bw {

class Engine;

namespace render {
class Window;
class Renderer;
class SceneRenderer;
struct WindowOptions;
struct FrameStats;
struct UiFonts;
}  // namespace render

class GameView {
 public:
  // Opens the window; throws render::NoDisplayError when there is no display. The world is
  // drawn at the scale `scale` chooses from the time between draws (or fixes).
  // `programCacheDir` keeps the GPU's linked programs between runs (empty: none).
  GameView(Engine& engine, const render::WindowOptions& options, const render::RenderScaleSettings& scale = {},
           const std::filesystem::path& programCacheDir = {});
  // Takes a window already open (its context current on this thread) and the fonts already
  // read (render::UiFonts::Loaded).
  GameView(Engine& engine, std::unique_ptr<render::Window> window, const render::UiFonts& fonts,
           const render::RenderScaleSettings& scale = {}, const std::filesystem::path& programCacheDir = {});
  ~GameView();
  GameView(const GameView&) = delete;
  GameView& operator=(const GameView&) = delete;

  // Draws the engine's scenes with `overlays` on top (not yet shown).
  void Draw(const render::OverlayState& overlays);
  // The next Draw paints its picture on the CPU and copies it to the screen when it can
  // (render::Renderer::DrawPainted: the splash can), so it compiles no GPU program; later ones
  // draw as always. For a run's first frame: a software GL driver takes longer to compile and
  // translate the splash's programs than to start.
  void PaintNextDraw() { paintNext_ = true; }
  // Shows the drawn frame. With `prepareAhead`, also builds one GPU program ahead of its need
  // (a frame that has already worked long passes false, so two costs never meet in one frame).
  void Present(bool prepareAhead = true);
  // Makes, until `until`, what the engine's completely built scene that waits to be switched to
  // will draw with (its meshes, see DrawnAfterSwitch), so the first frame after the switch
  // mostly draws. Listed once per waiting scene; an item is never cut short, so the last one
  // may run past `until`.
  void PrepareAhead(std::chrono::steady_clock::time_point until);
  // For a scene just switched to: makes what its first draw would make (its grounds and the
  // buffers of its scattered copies) until `until`, at least one item. True when it made
  // something (the caller then leaves the drawing to a later frame); false when nothing was
  // left, so a draw now only draws.
  bool PrepareLive(std::chrono::steady_clock::time_point until);
  // Waits for the GPU to finish what was drawn (timing).
  void Finish();
  // Waits for drawing to finish and reads the drawn frame back.
  render::RgbaImage Capture();
  // The layout of the last drawn frame; nullptr once the game moved on (Invalidate) and until
  // the next Draw.
  const render::UiLayout* layout() const { return layoutValid_ ? &layout_ : nullptr; }
  // The game ran a frame: what was laid out may be gone.
  void Invalidate() { layoutValid_ = false; }
  // The layout of the last Draw even when stale (to find where an object was drawn).
  const render::UiLayout& lastLayout() const { return layout_; }

  glm::ivec2 DrawableSize() const;
  glm::ivec2 WindowSize() const;
  render::Window& window() { return *window_; }
  const render::FrameStats& LastStats() const;
  float worldScale() const { return scale_.scale(); }

 private:
  void MakeRenderer(const render::UiFonts& fonts, const std::filesystem::path& programCacheDir);

  Engine& engine_;
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<render::SceneRenderer> scene_;
  render::RenderFrame frame_;
  render::UiLayout layout_;
  bool layoutValid_ = false;
  render::RenderScale scale_;
  std::optional<std::chrono::steady_clock::time_point> lastDraw_;
  bool presented_ = false;
  bool paintNext_ = false;
  // The waiting scene last listed by PrepareAhead, and the engine's switch count then (a new
  // scene could come to the same address after a switch).
  const void* plannedScene_ = nullptr;
  std::uint64_t plannedAtSwitch_ = 0;
};

}  // namespace bw
