// GameView: window, renderer and scene renderer. Depends on: render, engine.
#include "app/GameView.h"

#include "platform/render/Gl.h"

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

namespace bw {

GameView::GameView(Engine& engine, const render::WindowOptions& options) : engine_(engine) {
  window_ = render::Window::Open(options);
  renderer_ = std::make_unique<render::Renderer>(render::UiFonts::FromAssets(engine.assetsDir().string()));
  scene_ = std::make_unique<render::SceneRenderer>(*renderer_);
}

GameView::~GameView() = default;

void GameView::Draw(const render::OverlayState& overlays) {
  const glm::ivec2 size = window_->DrawableSize();
  layout_ = scene_->Build(engine_, size.x, size.y, frame_);
  layoutValid_ = true;
  render::DrawOverlays(overlays, size.x, size.y, frame_.ui);
  renderer_->Draw(frame_);
}

void GameView::Present() { window_->SwapBuffers(); }

void GameView::Finish() { glFinish(); }

render::RgbaImage GameView::Capture() {
  glFinish();
  return renderer_->ReadPixels();
}

glm::ivec2 GameView::DrawableSize() const { return window_->DrawableSize(); }
glm::ivec2 GameView::WindowSize() const { return window_->WindowSize(); }
const render::FrameStats& GameView::LastStats() const { return renderer_->LastStats(); }

}  // namespace bw
