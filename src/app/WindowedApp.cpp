// WindowedApp: window, render, sound and input routing of the desktop game.
// Depends on: engine, render, audio, ads, android share chooser, kit, services, progress keys.
#include "app/WindowedApp.h"

#include <SDL.h>
#include "platform/render/Gl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>
#include <future>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "platform/android/ShareChooser.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/PlayerControls.h"
#include "platform/kit/PlayerInput.h"
#include "platform/kit/RifleWeapon.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenOverlays.h"
#include "platform/render/Window.h"
#include "platform/script/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "progress/ProgressKeys.h"
#include "services/Ads_Manager.h"

namespace bw {

namespace {

using Clock = std::chrono::steady_clock;

// Names scene data has used for clips before the shared names settled.
constexpr const char* kAdSlots[] = {"smallbannerView", "smallbannerViewTC", "levelBannerView",
                                    "largebannerView", "largebannerViewBottomRight", "largebannerViewTL"};

audio::RifleClass SoundClass(kit::RifleClass c) {
  switch (c) {
    case kit::RifleClass::Light: return audio::RifleClass::Light;
    case kit::RifleClass::Medium: return audio::RifleClass::Medium;
    case kit::RifleClass::Heavy: return audio::RifleClass::Heavy;
  }
  return audio::RifleClass::Medium;
}

}  // namespace

struct WindowedApp::Impl {
  Engine& engine;
  WindowedOptions options;
  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<render::SceneRenderer> scene;
  render::RenderFrame frame;
  render::UiLayout layout;
  render::OverlayState overlays;
  bool layoutValid = false;

  // Sound.
  std::unique_ptr<audio::AudioDevice> device;
  std::future<std::vector<audio::NamedClip>> clipsReady;
  bool clipsLoaded = false;
  bool audioPaused = false;
  AudioBackend sourceBackend;
  struct Voice {
    std::string clip;
    float volume = 1;
    bool loop = false;
    audio::VoiceId id;
    bool started = false;
  };
  std::map<int, Voice> voices;
  int nextVoice = 1;
  audio::VoiceId weatherVoice;
  std::string weatherClip;
  double nextStep = 0;
  int stepVariant = 0;
  int lastRounds = -1;
  bool wasReloading = false;
  const void* lastRifle = nullptr;

  Impl(Engine& e, const WindowedOptions& o) : engine(e), options(o) {}

  // ---- Sound ----
  void StartAudio() {
    sourceBackend.play = [this](const std::string& clip, float volume, bool loop) {
      const int id = nextVoice++;
      Voice v{clip, volume, loop, {}, false};
      if (clipsLoaded) Start(v);
      voices[id] = v;
      return id;
    };
    sourceBackend.stop = [this](int id) {
      auto it = voices.find(id);
      if (it == voices.end()) return;
      if (it->second.started) device->Stop(it->second.id);
      voices.erase(it);
    };
    sourceBackend.setVolume = [this](int id, float volume) {
      auto it = voices.find(id);
      if (it == voices.end()) return;
      it->second.volume = volume;
      if (it->second.started) device->SetVolume(it->second.id, volume);
    };
    AudioSource::SetBackend(&sourceBackend);
    engine.hooks().onAudioPause = [this](bool paused) {
      audioPaused = paused;
      if (device) device->SetPaused(paused);
    };
  }
  void Start(Voice& v) {
    if (!device->HasClip(v.clip)) return;
    v.id = device->Play(v.clip, v.volume, v.loop);
    v.started = true;
  }
  void PollClips() {
    if (clipsLoaded) return;
    if (!device) {
      // Opening the sound device can take a good part of a second on some systems, so the
      // first frame goes up before it.
      audio::AudioDeviceOptions ao;
      ao.headless = !options.audio;
      device = std::make_unique<audio::AudioDevice>(ao);
      device->SetPaused(audioPaused);
      return;
    }
    if (!clipsReady.valid()) {
      // Making the clips takes longer than the first frames, so it starts once the first frame
      // is up and runs beside the game; sources that start before the clips arrive begin once
      // they do.
      clipsReady = std::async(std::launch::async, [] { return audio::Synth(20240611).GenerateAll(2); });
      return;
    }
    if (clipsReady.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    device->RegisterClips(clipsReady.get());
    clipsLoaded = true;
    // One-shots that missed their moment stay silent; loops (music, ambience) start now.
    for (auto& [id, v] : voices)
      if (v.loop && !v.started) Start(v);
  }
  void Cue(std::string_view clip, float volume = 1.0f) {
    if (clipsLoaded && device->HasClip(clip)) device->Play(clip, volume);
  }
  // Footsteps, shots and reloads of the kit, and the weather's ambience.
  void GameSounds() {
    if (!clipsLoaded) return;
    const double now = engine.time().unscaledTime();
    kit::FirstPersonController* walker = engine.FindNewest<kit::FirstPersonController>();
    const kit::PlayerInput& in = kit::PlayerInput::Current();
    const bool walking = walker && walker->isActiveAndEnabled() && (std::abs(in.moveX) > 0.1f || std::abs(in.moveY) > 0.1f) &&
                         engine.time().timeScale() > 0;
    if (walking && now >= nextStep) {
      Cue(audio::FootstepClipName(stepVariant), 0.5f);
      stepVariant = (stepVariant + 1) % audio::kFootstepVariants;
      nextStep = now + 0.5;
    }
    if (kit::RifleWeapon* rifle = kit::RifleWeapon::Current()) {
      if (rifle != lastRifle) {
        lastRifle = rifle;
        lastRounds = rifle->rounds();
        wasReloading = false;
      }
      // A rifle with its own audio source plays its shot itself.
      const bool ownSound = rifle->gameObject().GetComponent<AudioSource>() != nullptr;
      if (rifle->rounds() >= 0 && lastRounds >= 0 && rifle->rounds() < lastRounds && !ownSound) {
        try {
          Cue(audio::RifleShotClipName(SoundClass(rifle->rifle().cls)));
        } catch (const std::out_of_range&) {
        }
      }
      const bool reloading = rifle->reloading();
      if (reloading && !wasReloading) Cue(audio::clip::kReload, 0.8f);
      wasReloading = reloading;
      lastRounds = rifle->rounds();
    } else {
      lastRifle = nullptr;
    }
    std::string wanted;
    if (scene->info().weather == "rain") wanted = std::string(audio::clip::kAmbienceRain);
    if (scene->info().weather == "snow") wanted = std::string(audio::clip::kAmbienceSnowWind);
    if (!scene->info().hasCamera || engine.currentScene().name() != "GamePlay") wanted.clear();
    if (wanted != weatherClip) {
      if (!weatherClip.empty()) device->Stop(weatherVoice);
      weatherClip = wanted;
      if (!wanted.empty()) weatherVoice = device->Play(wanted, 0.6f, true);
    }
  }

  // ---- Drawing ----
  void UpdateOverlays(int w, int h) {
    overlays = {};
    const ads::AdsScreen ads = ads::MobileAds::Visible(w, h);
    for (const ads::VisibleBanner& b : ads.banners)
      overlays.banners.push_back({{static_cast<float>(b.rect.x), static_cast<float>(b.rect.y), static_cast<float>(b.rect.width),
                                   static_cast<float>(b.rect.height)},
                                  b.label});
    overlays.interstitial = ads.interstitialShown;
    overlays.interstitialLabel = ads.interstitialLabel;
    if (auto ch = android::ShareChooser::Current()) overlays.chooser = render::OverlayChooser{ch->title, ch->targets};
  }
  void Draw() {
    const glm::ivec2 size = window->DrawableSize();
    layout = scene->Build(engine, size.x, size.y, frame);
    layoutValid = true;
    UpdateOverlays(size.x, size.y);
    render::DrawOverlays(overlays, size.x, size.y, frame.ui);
    renderer->Draw(frame);
  }

  // ---- Input ----
  glm::vec2 ToPixels(float wx, float wy) const {
    const glm::ivec2 ws = window->WindowSize(), ds = window->DrawableSize();
    return {wx * static_cast<float>(ds.x) / std::max(1, ws.x), wy * static_cast<float>(ds.y) / std::max(1, ws.y)};
  }
  void PressButton(Button* b) {
    if (b && b->Press()) Cue(audio::clip::kUiClick, 0.7f);
  }
  void ClickBanner(int index) {
    Ads_Manager* manager = engine.FindNewest<Ads_Manager>();
    if (!manager) return;
    const ads::AdsScreen ads = ads::MobileAds::Visible(window->DrawableSize().x, window->DrawableSize().y);
    if (index < 0 || index >= static_cast<int>(ads.banners.size())) return;
    const ads::VisibleBanner& shown = ads.banners[static_cast<std::size_t>(index)];
    for (const char* slot : kAdSlots) {
      ads::BannerView* view = manager->ViewNamed(slot);
      if (view && view->Position() == shown.position && view->Size() == shown.size && ads::MobileAds::Click(*view)) return;
    }
  }
  // A click or a tap at window pixel (x, y): system overlays first, then the game's buttons.
  void Click(float x, float y) {
    const glm::ivec2 size = window->DrawableSize();
    using K = render::OverlayHit::Kind;
    const render::OverlayHit hit = render::HitOverlays(overlays, size.x, size.y, x, y);
    switch (hit.kind) {
      case K::ChooserTarget:
        android::ShareChooser::Pick(overlays.chooser->targets[static_cast<std::size_t>(hit.index)]);
        Cue(audio::clip::kUiClick, 0.7f);
        return;
      case K::ChooserOutside:
        android::ShareChooser::Dismiss();
        return;
      case K::InterstitialClose:
        ads::MobileAds::CloseInterstitial();
        Cue(audio::clip::kUiClick, 0.7f);
        return;
      case K::Interstitial:
        ads::MobileAds::ClickInterstitial();
        return;
      case K::Banner:
        ClickBanner(hit.index);
        return;
      case K::None:
        break;
    }
    if (overlays.chooser) return;
    if (layoutValid) PressButton(layout.HitButton(x, y));
  }
  bool overlaysBlock() const { return overlays.interstitial || overlays.chooser.has_value(); }
  // Reads the window's events into the input state; false when the player closed the window.
  bool PumpEvents(bool routeInput) {
    InputState& in = InputState::Current();
    in.BeginFrame();
    const glm::ivec2 ds = window->DrawableSize();
    in.screenWidth = ds.x;
    in.screenHeight = ds.y;
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT:
          open = false;
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
          break;
        case SDL_KEYDOWN: {
          if (ev.key.repeat) break;
          const std::string key = SDL_GetKeyName(ev.key.keysym.sym);
          in.held.insert(key);
          in.pressed.insert(key);
          if (!routeInput) break;
          if (key == "F11") {
            window->ToggleFullscreen();
          } else if (overlays.chooser && key == "Escape") {
            android::ShareChooser::Dismiss();
          } else if (overlays.interstitial && key == "Escape") {
            ads::MobileAds::CloseInterstitial();
          } else if (layoutValid && !overlaysBlock()) {
            PressButton(layout.HotkeyButton(key));
          }
          break;
        }
        case SDL_KEYUP:
          in.held.erase(SDL_GetKeyName(ev.key.keysym.sym));
          break;
        case SDL_MOUSEMOTION: {
          if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
          const glm::vec2 p = ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
          in.pointerX = p.x;
          in.pointerY = p.y;
          in.mouseDX += static_cast<float>(ev.motion.xrel);
          in.mouseDY += static_cast<float>(ev.motion.yrel);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (ev.button.which == SDL_TOUCH_MOUSEID) break;
          const int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_MIDDLE ? 1 : 2;
          const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
          in.mouseHeld[static_cast<std::size_t>(b)] = down;
          if (down) in.mousePressed[static_cast<std::size_t>(b)] = true;
          if (down && b == 0 && routeInput && (!in.mouseCaptured || overlaysBlock())) {
            const glm::vec2 p = ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            Click(p.x, p.y);
          }
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const float x = ev.tfinger.x * static_cast<float>(ds.x), y = ev.tfinger.y * static_cast<float>(ds.y);
          auto it = std::find_if(in.touches.begin(), in.touches.end(),
                                 [&](const TouchPoint& t) { return t.id == static_cast<std::int64_t>(ev.tfinger.fingerId); });
          if (ev.type == SDL_FINGERDOWN || it == in.touches.end()) {
            TouchPoint t;
            t.id = static_cast<std::int64_t>(ev.tfinger.fingerId);
            t.x = x;
            t.y = y;
            t.began = true;
            in.touches.push_back(t);
            it = in.touches.end() - 1;
            if (routeInput) Click(x, y);
          }
          it->dx += x - it->x;
          it->dy += y - it->y;
          it->x = x;
          it->y = y;
          if (ev.type == SDL_FINGERUP) it->ended = true;
          break;
        }
        default:
          break;
      }
    }
    // The mouse looks only while the player's controls are up and nothing covers the game.
    const bool capture = routeInput && kit::PlayerControls::WantsMouse() && !overlaysBlock() &&
                         (SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (capture != in.mouseCaptured) {
      SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
      in.mouseCaptured = capture;
      in.mouseDX = in.mouseDY = 0;  // the jump of taking the pointer is no look
    }
    return open;
  }
};

WindowedApp::WindowedApp(Engine& engine, const WindowedOptions& options) : impl_(std::make_unique<Impl>(engine, options)) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  render::WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = options.vsync;
  impl_->window = render::Window::Open(wo);
  impl_->renderer = std::make_unique<render::Renderer>(render::UiFonts::FromAssets(engine.assetsDir().string()));
  impl_->scene = std::make_unique<render::SceneRenderer>(*impl_->renderer);
  impl_->StartAudio();
  android::ShareChooser::SetUrlOpener([&engine](const std::string& url) { engine.hooks().OpenURL(url); });
}

WindowedApp::~WindowedApp() {
  AudioSource::SetBackend(nullptr);
  impl_->engine.hooks().onAudioPause = nullptr;
  if (impl_->clipsReady.valid()) impl_->clipsReady.wait();
  if (SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void WindowedApp::StartHunt(std::optional<int> level, std::optional<int> rifle) {
  Engine& e = impl_->engine;
  if (level) e.store().SetInt(progress::kLevelNumber, *level);
  if (rifle) e.store().SetInt(progress::kCurrentPlayer, *rifle);
  e.LoadSceneNow("GamePlay");
  e.Frame(1.0 / 60.0);  // starts run before the start panel is pressed
  if (SceneObject* o = e.FindObject("Canvas/StartPanel/StartHuntButton"))
    if (auto* b = o->GetComponent<Button>()) b->Press();
}

int WindowedApp::Run() {
  Impl& m = *impl_;
  auto last = Clock::now();
  bool first = true;
  while (!m.engine.quitRequested()) {
    if (!m.PumpEvents(true)) break;
    if (!first) m.PollClips();
    const auto now = Clock::now();
    // Variable frame time, clamped so a stall (a dragged window) does not teleport the game.
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
    last = now;
    m.engine.Frame(first ? 1.0 / 60.0 : dt);
    m.GameSounds();
    m.layoutValid = false;
    m.Draw();
    m.window->SwapBuffers();
    if (first && std::getenv("BW_REPORT_STARTUP")) {
      // Wall-clock stamp, so a launcher can measure cold start from before exec to here.
      const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
      std::printf("first frame presented at unix ns %lld\n", ns);
      std::fflush(stdout);
      if (std::string(std::getenv("BW_REPORT_STARTUP")) == "exit") break;
    }
    first = false;
  }
  return 0;
}

int WindowedApp::Timedemo(int frames) {
  Impl& m = *impl_;
  std::vector<double> times, gameTimes;
  times.reserve(static_cast<std::size_t>(std::max(0, frames)));
  for (int f = 0; f < frames; ++f) {
    const auto t0 = Clock::now();
    m.PumpEvents(false);
    // A slow fixed turn: a quarter degree a frame, level with the horizon.
    kit::PlayerInput::Current().lookDX += 0.25f;
    m.engine.Frame(1.0 / 60.0);
    const auto t1 = Clock::now();
    m.layoutValid = false;
    m.Draw();
    m.window->SwapBuffers();
    glFinish();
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
  const render::FrameStats& s = m.renderer->LastStats();
  std::printf("last frame: %d draw calls, %lld triangles, %d chunks drawn, %d culled\n", s.drawCalls, s.triangles, s.chunksDrawn,
              s.chunksCulled);
  std::printf("frames %d, median frame ms %.2f, fps %.1f\n", frames, median, median > 0 ? 1000.0 / median : 0.0);
  return 0;
}

void WindowedApp::ScriptedFrame(double dt) {
  Impl& m = *impl_;
  m.PumpEvents(false);
  m.engine.Frame(dt);
  m.layoutValid = false;
  m.Draw();
  m.window->SwapBuffers();
}

void WindowedApp::Screenshot(const std::string& name) {
  Impl& m = *impl_;
  m.Draw();
  glFinish();
  const render::RgbaImage image = m.renderer->ReadPixels();
  m.window->SwapBuffers();
  std::filesystem::create_directories(m.options.screenshotDir);
  render::WritePng((m.options.screenshotDir / (name + ".png")).string(), image);
}

void WindowedApp::AddScenarioCommands(ScenarioRunner& runner) {
  runner.AddCommand("screenshot", [this](ScenarioRunner&, const std::vector<Token>& args) {
    if (args.size() != 1) throw ScenarioError("screenshot needs one NAME");
    Screenshot(args[0].text);
  });
  // `expect drawn PATH`: the button or image at PATH shows its colour inside the rectangle the
  // layout gave it, in the frame as drawn now.
  runner.AddCommand("expect drawn", [this](ScenarioRunner& r, const std::vector<Token>& args) {
    if (args.size() != 1) throw ScenarioError("expect drawn needs one PATH");
    Impl& m = *impl_;
    SceneObject* o = r.engine().FindObject(args[0].text);
    if (!o) throw ExpectationFailed("no object " + args[0].text);
    m.Draw();
    glFinish();
    const render::RgbaImage image = m.renderer->ReadPixels();
    m.window->SwapBuffers();
    const render::UiElement* e = m.layout.Find(o);
    if (!e) throw ExpectationFailed("not laid out (inactive or outside a canvas)");
    Vec3 want;
    if (auto* b = o->GetComponent<Button>()) want = !b->interactable ? b->disabledColor : b->color;
    else if (auto* i = o->GetComponent<Image>()) want = i->color;
    else throw ExpectationFailed("neither a button nor an image");
    // Left of centre at mid height: inside the face, clear of a centred label.
    const render::UiRect sr = render::ToScreen(e->rect, m.layout.height());
    const int x = static_cast<int>(sr.x + std::max(6.0f, sr.w * 0.08f)), y = static_cast<int>(sr.y + sr.h * 0.5f);
    const std::uint8_t* px = image.At(x, y);
    const Vec3 got(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f);
    if (glm::length(got - want) > 0.12f) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f) at %d,%d, wanted about (%.2f %.2f %.2f)", got.r, got.g, got.b, x, y, want.r,
                    want.g, want.b);
      throw ExpectationFailed(buf);
    }
  });
  runner.AddCommand("start-hunt", [this](ScenarioRunner&, const std::vector<Token>& args) {
    std::optional<int> level, rifle;
    if (!args.empty()) level = ScenarioRunner::ParseInt(args[0]);
    if (args.size() > 1) rifle = ScenarioRunner::ParseInt(args[1]);
    StartHunt(level, rifle);
  });
}

}  // namespace bw
