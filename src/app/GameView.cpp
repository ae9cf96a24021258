// GameView: window, renderer and scene renderer. Depends on: render, engine.
#include "app/GameView.h"

#include "platform/render/Gl.h"

#include "app/DrawnAfterSwitch.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StartupPhases.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiLayout.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"

#include <future>

namespace bw {

GameView::GameView(Engine& engine, const render::WindowOptions& options, const render::RenderScaleSettings& scale,
                   const std::filesystem::path& programCacheDir)
    : engine_(engine), scale_(scale) {
  // Reading and checking the fonts needs no GL context, so it runs beside the opening of the
  // window and its context, which mostly waits on the display server and the driver. Without
  // threads (the browser build) it simply runs when its result is asked for.
#ifdef __EMSCRIPTEN__
  constexpr std::launch kFontLoad = std::launch::deferred;
#else
  constexpr std::launch kFontLoad = std::launch::async;
#endif
  std::future<render::UiFonts> fonts = std::async(
      kFontLoad,
      [fonts = render::UiFonts::FromAssets(engine.assetsDir().string())] { return fonts.Loaded(); });
  window_ = render::Window::Open(options);
  MakeRenderer(fonts.get(), programCacheDir);
}

GameView::GameView(Engine& engine, std::unique_ptr<render::Window> window, const render::UiFonts& fonts,
                   const render::RenderScaleSettings& scale, const std::filesystem::path& programCacheDir)
    : engine_(engine), window_(std::move(window)), scale_(scale) {
  MakeRenderer(fonts, programCacheDir);
}

void GameView::MakeRenderer(const render::UiFonts& fonts, const std::filesystem::path& programCacheDir) {
  renderer_ = std::make_unique<render::Renderer>(fonts, render::ProgramCache::Open(programCacheDir));
  renderer_->SetWorldScale(scale_.scale());
  scene_ = std::make_unique<render::SceneRenderer>(*renderer_);
  MarkStartupPhase("renderer");
}

GameView::~GameView() = default;

void GameView::Draw(const render::OverlayState& overlays) {
  // The time from one draw to the next is the whole frame: game, drawing and presenting.
  const auto now = std::chrono::steady_clock::now();
  if (lastDraw_ && scale_.AddFrame(std::chrono::duration<float, std::milli>(now - *lastDraw_).count()))
    renderer_->SetWorldScale(scale_.scale());
  lastDraw_ = now;
  const glm::ivec2 size = window_->DrawableSize();
  render::SetDisplayDensity(window_->PixelDensity());
  layout_ = scene_->Build(engine_, size.x, size.y, frame_);
  layoutValid_ = true;
  render::DrawOverlays(overlays, size.x, size.y, frame_.ui);
  const bool painted = paintNext_ && renderer_->DrawPainted(frame_);
  paintNext_ = false;
  if (!painted) renderer_->Draw(frame_);
}

void GameView::Present(bool prepareAhead) {
  window_->SwapBuffers();
  // After the first frame is on screen, one program a frame is built ahead of its need.
  if (presented_ && prepareAhead) renderer_->PrepareOne();
  presented_ = true;
}

void GameView::PrepareAhead(std::chrono::steady_clock::time_point until) {
  if (const Scene* pending = engine_.builtPendingScene();
      pending && (pending != plannedScene_ || engine_.sceneSwitches() != plannedAtSwitch_)) {
    scene_->PlanAhead(DrawnAfterSwitch(*pending, engine_.store()));
    plannedScene_ = pending;
    plannedAtSwitch_ = engine_.sceneSwitches();
  }
  // Left-over items after a switch are still what the new scene draws with, so they go on.
  while (std::chrono::steady_clock::now() < until && scene_->PrepareNext()) {}
}

bool GameView::PrepareLive(std::chrono::steady_clock::time_point until) {
  if (!scene_->PrepareLive(engine_)) return false;
  while (std::chrono::steady_clock::now() < until && scene_->PrepareLive(engine_)) {}
  return true;
}

void GameView::Finish() { glFinish(); }

render::RgbaImage GameView::Capture() {
  glFinish();
  return renderer_->ReadPixels();
}

glm::ivec2 GameView::DrawableSize() const { return window_->DrawableSize(); }
glm::ivec2 GameView::WindowSize() const { return window_->WindowSize(); }
const render::FrameStats& GameView::LastStats() const { return renderer_->LastStats(); }

}  // namespace bw
