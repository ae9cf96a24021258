// WindowedApp: wiring of view, input, overlays and sound, and the frame. Depends on: GameView,
// DesktopInput, SystemOverlays, Screenshots, audio SoundSystem, engine, kit controls, ui Button,
// progress keys.
#include "app/WindowedApp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <vector>

#include "app/Boot.h"
#include "app/DesktopInput.h"
#include "app/GameView.h"
#include "app/Screenshots.h"
#include "app/SystemOverlays.h"
#include "platform/audio/ClipNames.h"
#include "platform/audio/SoundSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/StartupPhases.h"
#include "platform/kit/PlayerControls.h"
#include "platform/kit/PlayerInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Window.h"
#include "platform/script/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "progress/ProgressKeys.h"

namespace bw {

namespace {
using Clock = std::chrono::steady_clock;
// A frame that has worked this long already builds no GPU program ahead of its need.
constexpr auto kPrepareAheadBudget = std::chrono::milliseconds(16);
// At most this many frames after a switch go to preparing the new scene instead of drawing it.
constexpr int kMaxSettleFrames = 8;
}  // namespace

WindowedApp::WindowedApp(Engine& engine, const WindowedOptions& options) : engine_(engine), options_(options) {
  input_ = std::make_unique<DesktopInput>();  // before the window: it sets SDL's touch hints
  render::WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = options.vsync;
  render::RenderScaleSettings scale;
  scale.fixed = options.renderScale;
  view_ = std::make_unique<GameView>(engine, wo, scale, options.programCacheDir);
  Finish();
}

WindowedApp::WindowedApp(Engine& engine, const WindowedOptions& options, std::unique_ptr<DesktopInput> input,
                         std::unique_ptr<GameView> view)
    : engine_(engine), options_(options), input_(std::move(input)), view_(std::move(view)) {
  Finish();
}

void WindowedApp::Finish() {
  if (options_.paintFirstFrame) view_->PaintNextDraw();
  overlays_ = std::make_unique<SystemOverlays>(engine_, [this] { ClickSound(); });
  audio::SoundSystemOptions so;
  so.headless = !options_.audio;
  sound_ = std::make_unique<audio::SoundSystem>(engine_.hooks(), so);
  last_ = Clock::now();
}

std::unique_ptr<WindowedApp> WindowedApp::OpenBeside(const WindowedOptions& options,
                                                     const std::function<Engine*()>& setUp) {
#ifdef __EMSCRIPTEN__
  // Without threads nothing could overlap: the engine first, then the window as always.
  Engine* engine = setUp();
  return engine ? std::make_unique<WindowedApp>(*engine, options) : nullptr;
#else
  auto input = std::make_unique<DesktopInput>();  // before the window: it sets SDL's touch hints
  // Before the worker: with a second thread, starting video takes 10 to 15 ms longer.
  const render::VideoStarted video;
  MarkStartupPhase("video");
  struct Ready {
    Engine* engine = nullptr;
    render::UiFonts fonts;
  };
  std::future<Ready> ready = std::async(std::launch::async, [&setUp] {
    Ready r;
    r.engine = setUp();
    if (r.engine) r.fonts = render::UiFonts::FromAssets(r.engine->assetsDir().string()).Loaded();
    MarkStartupPhase("fonts");
    return r;
  });
  std::unique_ptr<render::Window> window;
  std::exception_ptr windowFault;
  try {
    render::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.vsync = options.vsync;
    window = render::Window::Open(wo);
  } catch (...) {
    windowFault = std::current_exception();
  }
  Ready r = ready.get();
  MarkStartupPhase("set-up-joined");
  if (!r.engine) return nullptr;
  if (windowFault) std::rethrow_exception(windowFault);
  render::RenderScaleSettings scale;
  scale.fixed = options.renderScale;
  auto view =
      std::make_unique<GameView>(*r.engine, std::move(window), r.fonts, scale, options.programCacheDir);
  return std::unique_ptr<WindowedApp>(new WindowedApp(*r.engine, options, std::move(input), std::move(view)));
#endif
}

WindowedApp::~WindowedApp() = default;

void WindowedApp::ClickSound() { sound_->Cue(std::string(audio::clip::kUiClick), 0.7f); }

void WindowedApp::StartHunt(std::optional<int> level, std::optional<int> rifle) {
  if (level) engine_.store().SetInt(progress::kLevelNumber, *level);
  if (rifle) engine_.store().SetInt(progress::kCurrentPlayer, *rifle);
  StartScene(engine_, "GamePlay");
  engine_.Frame(1.0 / 60.0);  // starts run before the start panel is pressed
  if (SceneObject* o = engine_.FindObject("Canvas/StartPanel/StartHuntButton"))
    if (auto* b = o->GetComponent<Button>()) b->Press();
}

void WindowedApp::Click(float x, float y) {
  if (overlays_->Click(x, y)) return;
  if (const render::UiLayout* layout = view_->layout())
    if (Button* b = layout->HitButton(x, y); b && b->Press()) ClickSound();
}

PressTarget WindowedApp::TargetAt(float x, float y) const {
  PressTarget t;
  t.overlay = overlays_->HitAt(x, y);
  if (t.overlay.kind == render::OverlayHit::Kind::None)
    if (const render::UiLayout* layout = view_->layout()) t.button = layout->HitButton(x, y);
  return t;
}

void WindowedApp::Route(const DesktopEvent& e) {
  const InputState& in = InputState::Current();
  using K = DesktopEvent::Kind;
  switch (e.kind) {
    case K::KeyDown:
      if (e.key == "F11") {
        view_->window().ToggleFullscreen();
      } else if (!overlays_->Key(e.key)) {
        if (const render::UiLayout* layout = view_->layout())
          if (Button* b = layout->HotkeyButton(e.key); b && b->Press()) ClickSound();
      }
      break;
    // Controls act when the pointer that pressed them lifts inside them (the fire button and
    // the stick read their fingers themselves, at once). A captured mouse looks and fires; it
    // clicks only when something covers the game.
    case K::MouseDown:
      if (!in.mouseCaptured || overlays_->blocking()) presses_.Down(PressTracker::kMouse, TargetAt(e.at.x, e.at.y));
      break;
    case K::MouseUp:
      if (presses_.Up(PressTracker::kMouse, TargetAt(e.at.x, e.at.y))) Click(e.at.x, e.at.y);
      break;
    case K::TouchDown:
      presses_.Down(e.finger, TargetAt(e.at.x, e.at.y));
      break;
    case K::TouchUp:
      if (presses_.Up(e.finger, TargetAt(e.at.x, e.at.y))) Click(e.at.x, e.at.y);
      break;
    default:
      break;
  }
}

bool WindowedApp::HandleInput(bool route) {
  InputState& in = InputState::Current();
  const std::vector<DesktopEvent> events = input_->Poll(in, {view_->WindowSize(), view_->DrawableSize()});
  bool open = true;
  for (const DesktopEvent& e : events) {
    if (e.kind == DesktopEvent::Kind::Quit) open = false;
    else if (e.kind == DesktopEvent::Kind::FocusLost) {
      engine_.SetFocus(false);
      presses_.Clear();
    }
    else if (e.kind == DesktopEvent::Kind::FocusGained) engine_.SetFocus(true);
    else if (route) Route(e);
  }
  // The mouse looks only while the player's controls are up and nothing covers the game.
  input_->SetCaptured(in, route && kit::PlayerControls::WantsMouse() && !overlays_->blocking() &&
                              DesktopInput::HasFocus(view_->window().Handle()));
  return open;
}

void WindowedApp::Draw() {
  const glm::ivec2 size = view_->DrawableSize();
  view_->Draw(overlays_->Update(size.x, size.y));
}

bool WindowedApp::Step() {
  if (engine_.quitRequested()) return false;
  const auto start = Clock::now();
  if (!HandleInput(true)) return false;
  if (!first_) sound_->Poll();
  const auto now = Clock::now();
  // Variable frame time, clamped so a stall (a dragged window) does not teleport the game.
  const double dt = first_ ? 1.0 / 60.0 : std::clamp(std::chrono::duration<double>(now - last_).count(), 0.0, 0.1);
  last_ = now;
  const bool first = first_;
  first_ = false;
  const std::uint64_t switches = engine_.sceneSwitches();
  engine_.Frame(dt);
  if (first) MarkStartupPhase("first-update");
  view_->Invalidate();
  // The frame that switched scenes has already done a frame's work (the old scene's end, the
  // new one's creation), so it draws nothing and the last picture (the loading screen) stays
  // up. The next few frames make what the new scene's first draw would make (a ground, the
  // copies of the forests), each in frames of their own, and then it is drawn.
  if (engine_.sceneSwitches() != switches) {
    settleFrames_ = kMaxSettleFrames;
    return true;
  }
  if (settleFrames_ > 0) {
    --settleFrames_;
    if (view_->PrepareLive(start + kPrepareAheadBudget)) return true;
    settleFrames_ = 0;
  }
  Draw();
  if (first) MarkStartupPhase("first-draw");
  // Building a program ahead can take tens of milliseconds (in the browser above all), so a
  // frame that already spent a frame's time (opening the sound device, loading a scene)
  // leaves it to the next one.
  view_->Present(Clock::now() - start < kPrepareAheadBudget);
  // What a scene waiting to be switched to will draw with is made in what is left of the frame.
  view_->PrepareAhead(start + kPrepareAheadBudget);
  return true;
}

int WindowedApp::Run() {
  const char* report = std::getenv("BW_REPORT_STARTUP");
  last_ = Clock::now();
  for (bool firstFrame = true; Step(); firstFrame = false) {
    if (firstFrame && report) {
      // Wall-clock stamp, so a launcher can measure cold start from before exec to here.
      const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
      std::printf("first frame presented at unix ns %lld\n", ns);
      std::fflush(stdout);
      if (std::string(report) == "exit") break;
    }
  }
  return 0;
}

int WindowedApp::Timedemo(int frames) {
  std::vector<double> times, gameTimes;
  times.reserve(static_cast<std::size_t>(std::max(0, frames)));
  for (int f = 0; f < frames; ++f) {
    const auto t0 = Clock::now();
    HandleInput(false);
    // A slow fixed turn: a quarter degree a frame, level with the horizon.
    kit::PlayerInput::Current().lookDX += 0.25f;
    engine_.Frame(1.0 / 60.0);
    const auto t1 = Clock::now();
    view_->Invalidate();
    Draw();
    view_->Present();
    view_->Finish();
    const auto t2 = Clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    gameTimes.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(gameTimes.begin(), gameTimes.end());
  if (!gameTimes.empty()) std::printf("median game update ms %.2f (the rest is drawing)\n", gameTimes[gameTimes.size() / 2]);
  if (times.empty()) {
    std::printf("frames 0, median frame ms 0, fps 0\n");
    return 0;
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  const render::FrameStats& s = view_->LastStats();
  std::printf("last frame: %d draw calls, %lld triangles, %d chunks drawn, %d culled\n", s.drawCalls, s.triangles, s.chunksDrawn,
              s.chunksCulled);
  std::printf("world drawn at %dx%d (scale %.2f)\n", s.worldWidth, s.worldHeight, view_->worldScale());
  std::printf("frames %d, median frame ms %.2f, fps %.1f\n", frames, median, median > 0 ? 1000.0 / median : 0.0);
  return 0;
}

void WindowedApp::ScriptedFrame(double dt) {
  HandleInput(false);
  engine_.Frame(dt);
  view_->Invalidate();
  Draw();
  view_->Present();
}

void WindowedApp::AddScenarioCommands(ScenarioRunner& runner) {
  AddScreenshotCommands(runner, *view_, [this] { Draw(); }, options_.screenshotDir);
  runner.AddCommand("start-hunt", [this](ScenarioRunner&, const std::vector<Token>& args) {
    std::optional<int> level, rifle;
    if (!args.empty()) level = ScenarioRunner::ParseInt(args[0]);
    if (args.size() > 1) rifle = ScenarioRunner::ParseInt(args[1]);
    StartHunt(level, rifle);
  });
}

}  // namespace bw
