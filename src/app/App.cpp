// The app: options, data folder, store, engine, boot, and the windowed, headless and scripted
// loops. In the browser the saved folder loads first and the browser's frames drive the game.
// Depends on: the engine, the store, the scenario runner, every module's registration.
#include "app/App.h"
#include "app/LayoutCheck.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/Boot.h"
#include "app/DesktopHooks.h"
#include "app/KitScenario.h"
#include "app/Options.h"
#include "app/Registration.h"
#include "app/WebHooks.h"
#include "app/WindowedApp.h"
#include "menu/MenuScenario.h"
#include "platform/ads/MobileAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StartupPhases.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Window.h"
#include "platform/script/ScenarioRunner.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/ErrorPanel.h"
#include "platform/ui/Notices.h"
#include "platform/web/BrowserStorage.h"
#include "progress/ProgressKeys.h"
#include "services/ServicesScenario.h"

namespace bw {

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

constexpr const char* kMenuScene = "MainMenu";

// A scene that cannot be loaded (missing or damaged) must not leave the player on the splash or
// a loading screen: the reason shows with a way out, back to the menu (unless the menu is what
// failed) or quit.
void ShowLoadError(Engine& engine, const std::string& scene, const std::string& reason) {
  std::vector<ErrorChoice> choices;
  if (scene != kMenuScene) choices.push_back({"Back to menu", [&engine] { engine.LoadSceneAsync(kMenuScene); }});
  choices.push_back({"Quit", [&engine] { engine.hooks().Quit(); }});
  ErrorPanel::Show("The game could not load " + scene, reason, std::move(choices));
}

// The notice channel of everything about saved progress, so a newer message replaces an older.
constexpr const char* kSaveChannel = "save";
constexpr double kSaveNoticeSeconds = 6.0;
constexpr double kDamageNoticeSeconds = 10.0;

// `--scene GamePlay` with a level or a rifle of its own: a try-out, not the player's game.
bool DirectStart(const Options& o) { return o.scenario.empty() && o.scene == "GamePlay" && (o.level || o.rifle); }

// A private store holding what `saved` holds. A direct start plays on it, so neither the
// chosen level and rifle nor anything the run earns or buys overwrite the player's progress:
// a try-out should leave the saved game exactly as it was, and the menu's locks, coins and
// rifles still apply when the player next starts normally.
std::unique_ptr<SettingsStore> ScratchCopy(const SettingsStore& saved) {
  auto scratch = SettingsStore::OpenInMemory();
  scratch->SetInts(saved.All());
  return scratch;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

fs::path DefaultAssets() {
  const fs::path beside = ExecutableDir() / "assets";
  if (fs::exists(beside / "scenes")) return beside;
  return fs::current_path() / "assets";
}

fs::path DefaultDataDir() {
  char* p = SDL_GetPrefPath("Brackwold", "Brackwold");
  if (!p) throw StoreError(std::string("cannot find a per-user data folder: ") + SDL_GetError());
  fs::path out(p);
  SDL_free(p);
  return out;
}

// A fresh folder for one scripted run, removed when the run ends.
struct TempDir {
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "brackwold-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw StoreError("cannot create a temporary data folder in " + fs::temp_directory_path().string());
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// The headless real-time loop: fixed 1/60 s steps paced to the wall clock, printing each scene
// the game switches to.
int RunHeadless(Engine& engine, const Options& o) {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  using clock = std::chrono::steady_clock;
  const auto step = std::chrono::microseconds(16667);
  auto next = clock::now();
  const auto start = next;
  std::string shown;
  while (!engine.quitRequested() && !g_interrupted) {
    engine.Frame(1.0 / 60.0);
    if (ErrorPanel::Shown()) {
      // Nobody can answer the panel without a window: stop with its reason.
      std::cerr << "brackwold: " << ErrorPanel::Title() << "; stopping\n";
      return 1;
    }
    if (engine.currentScene().name() != shown) {
      shown = engine.currentScene().name();
      std::cout << "scene: " << shown << " (at " << engine.time().unscaledTime() << " s)" << std::endl;
    }
    if (o.quitAfter && std::chrono::duration<double>(clock::now() - start).count() >= *o.quitAfter) break;
    next += step;
    std::this_thread::sleep_until(next);
  }
  return 0;
}

// The vendor SDK stand-ins: the ad network from the options, its clock driven by the frame
// loop, and the analytics log in the data folder.
struct Sdks {
  Sdks(Engine& engine, const Options& o, const fs::path& dataDir, bool scripted) {
    ads::AdNetworkSettings net;
    if (o.adsFill) net.fill = *o.adsFill;
    if (o.adsLatency) net.loadLatencySeconds = *o.adsLatency;
    ads::MobileAds::ResetForTesting(net);
    clockSystem = engine.AddSystem(SystemPhase::Input, [&engine] { ads::MobileAds::AdvanceClock(engine.time().unscaledTime()); });
    analytics::Analytics::ResetForTesting();
    if (scripted) {
      // Scripted runs stamp events with game time from a fixed origin, so their logs repeat.
      analytics::Analytics::SetClock([&engine] {
        return std::chrono::system_clock::time_point{} + std::chrono::milliseconds(static_cast<long long>(engine.time().unscaledTime() * 1000));
      });
    }
    // A damaged log (read-only, a FIFO, a folder, a link to a device, a full disk) is reported
    // once and the game goes on without it: analytics never stops play.
    analytics::Analytics::SetWarningSink([](std::string_view m) { std::cerr << "brackwold: " << m << "\n"; });
    analytics::Analytics::ConfigureOrGoWithout(dataDir / "analytics.jsonl");
  }
  ~Sdks() {
    ads::MobileAds::Shutdown();
    analytics::Analytics::ResetForTesting();
  }
  int clockSystem = 0;
};

// Everything a running game holds, on the heap so that a browser's animation frames can step
// it after RunApp has returned. Members are destroyed in reverse: the window before the SDKs,
// the SDKs before the engine, the engine (and its store) before the temporary data folder.
struct Session {
  Options o;
  fs::path assets;
  bool scripted = false;
  bool windowed = false;
  std::unique_ptr<TempDir> temp;
  fs::path dataDir;
  // The browser opens the saves after the first frame (the splash shows none of them), so the
  // splash is on screen sooner; the store is attached before the second frame runs.
  bool savesAfterFirstFrame = false;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Sdks> sdks;
  std::unique_ptr<WindowedApp> window;
};

// Reads the command line and checks the game data. Returns the exit code when the program is
// already done (help, a bad option, no data), or nothing to carry on.
std::optional<int> Prepare(int argc, char** argv, Session& s) {
  try {
    s.o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "brackwold: " << e.what() << "\n" << Usage();
    return 2;
  }
  if (s.o.help) {
    std::cout << Usage();
    return 0;
  }
  s.scripted = !s.o.scenario.empty();
  // Scripted runs are headless unless they take screenshots; everything else opens the window.
  s.windowed = !s.o.headless && (!s.scripted || !s.o.screenshotDir.empty());

  s.assets = s.o.assetsDir.empty() ? DefaultAssets() : fs::path(s.o.assetsDir);
  if (!fs::exists(s.assets / "scenes" / (std::string(kFirstScene) + ".json"))) {
    std::cerr << "brackwold: " << s.assets.string() << ": no game data here (scenes/" << kFirstScene
              << ".json is missing); use --assets DIR\n";
    return 1;
  }
  return std::nullopt;
}

// Chooses the data folder. Returns the exit code when there is none.
std::optional<int> ChooseDataDir(Session& s) {
  const Options& o = s.o;
  try {
    if (!s.dataDir.empty()) {
      // chosen by the caller (the browser's saved folder)
    } else if (!o.dataDir.empty()) {
      s.dataDir = o.dataDir;
    } else if (s.scripted) {
      s.temp = std::make_unique<TempDir>();
      s.dataDir = s.temp->path;
    } else {
      s.dataDir = DefaultDataDir();
    }
  } catch (const StoreError& e) {
    std::cerr << "brackwold: " << e.what() << "\n";
    return 1;
  }
  return std::nullopt;
}

// Opens the store in the chosen data folder; a direct start plays on a scratch copy of it.
// Throws StoreError.
std::unique_ptr<SettingsStore> OpenSaves(const Session& s) {
  std::unique_ptr<SettingsStore> store = SettingsStore::Open(
      s.dataDir, [](const std::string& line) { std::cerr << "brackwold: " << line << "\n"; });
  if (DirectStart(s.o)) store = ScratchCopy(*store);
  MarkStartupPhase("store");
  return store;
}

// Gives the engine its store, and tells the player what opening it found.
void AttachSaves(Engine& engine, const Options& o, std::unique_ptr<SettingsStore> store) {
  const bool damagedSaveSetAside = !store->movedAside().empty();
  engine.AttachStore(std::move(store));
  // A write that did not reach the disk is never passed off as saved: the player is told why,
  // and the screen keeps the saved values (the callers update it only after a commit).
  engine.store().SetWriteFailureHandler([&engine](const StoreWriteError& e) {
    engine.log().Write(e.what());
    Notices::Show(kSaveChannel, "Progress could not be saved: " + e.reason(), kSaveNoticeSeconds);
  });
  if (damagedSaveSetAside) {
    Notices::Show(kSaveChannel, "Your saved progress was damaged and has been set aside; starting afresh.",
                  kDamageNoticeSeconds);
  }
  if (DirectStart(o))
    Notices::Show(kSaveChannel, "Direct start: this run's progress is not saved.", kSaveNoticeSeconds);
}

// Opens the store in the chosen data folder (unless `savesLater`: then the caller attaches it
// with AttachSaves before the game reads it), the engine and the SDK stand-ins. Returns the exit
// code when one of them cannot start. Touches neither the window nor GL, so it may run on a
// worker thread while the window opens.
std::optional<int> SetUpGame(Session& s, bool savesLater = false) {
  const Options& o = s.o;
  const bool scripted = s.scripted;
  std::unique_ptr<SettingsStore> store;
  if (!savesLater) {
    try {
      store = OpenSaves(s);
    } catch (const StoreError& e) {
      std::cerr << "brackwold: " << e.what() << "\n";
      return 1;
    }
  }

  EngineConfig cfg;
  cfg.assetsDir = s.assets;
  cfg.storeAttachedLater = true;
  if (scripted) cfg.hooks = std::make_unique<RecordingHooks>();
#ifdef __EMSCRIPTEN__
  else cfg.hooks = std::make_unique<WebHooks>();
#else
  else cfg.hooks = std::make_unique<DesktopHooks>();
#endif
  s.engine = std::make_unique<Engine>(std::move(cfg));
  Engine& engine = *s.engine;
#ifdef __EMSCRIPTEN__
  if (!scripted) ReportScreensToPage(engine);
#endif
  InstallPhysics(engine);
  RegisterAllTypes();
  // Notices run on the app's unscaled clock, so a paused game still lets them expire.
  Notices::ResetForTesting();
  engine.AddSystem(SystemPhase::Input, [&engine] { Notices::AdvanceClock(engine.time().unscaledTime()); });
  ErrorPanel::ResetForTesting();
  engine.SetLoadFailedHandler([&engine](const std::string& scene, const std::string& reason) {
    std::cerr << "brackwold: cannot load the scene " << scene << ": " << reason << "\n";
    ShowLoadError(engine, scene, reason);
  });
  if (store) AttachSaves(engine, o, std::move(store));
  // The browser build copies the saves out to IndexedDB after the frame; that copy can fail
  // too (a full quota, site data cleared), and the player hears of it the same way.
  web::OnFlushFailed([](const std::string& reason) {
    Notices::Show(kSaveChannel, "Progress could not be saved: " + reason, kSaveNoticeSeconds);
  });
  try {
    s.sdks = std::make_unique<Sdks>(engine, o, s.dataDir, scripted);
  } catch (const std::exception& e) {
    std::cerr << "brackwold: " << e.what() << "\n";
    return 1;
  }
  MarkStartupPhase("engine");
  return std::nullopt;
}

// Opens the store, the engine, the SDK stand-ins and the window. Returns the exit code when
// one of them cannot start. A windowed game sets itself up while its window opens; a failed
// set-up is told first and closes the window again, as if it had never opened.
std::optional<int> Open(Session& s) {
  if (auto code = ChooseDataDir(s)) return code;
  if (!s.windowed) return SetUpGame(s, s.savesAfterFirstFrame);
  const Options& o = s.o;
  const bool scripted = s.scripted;
  std::optional<int> failed;
  std::exception_ptr fault;  // anything else the set-up throws leaves RunApp as before
  const auto setUp = [&s, &failed, &fault]() -> Engine* {
    try {
      failed = SetUpGame(s, s.savesAfterFirstFrame);
    } catch (...) {
      fault = std::current_exception();
    }
    return failed || fault ? nullptr : s.engine.get();
  };
  try {
    WindowedOptions wo;
    wo.screenshotDir = o.screenshotDir;
    // Measured and scripted runs keep their frames unpaced and silent.
    wo.vsync = !scripted && !o.timedemoFrames;
    wo.audio = !scripted && !o.timedemoFrames;
#ifdef __EMSCRIPTEN__
    // In the browser, painting the splash's 1280x720 picture on the CPU in wasm takes longer
    // than compiling the two UI programs and drawing it (measured side by side in headless
    // Chromium: 100 against 79 ms from the first update to the first draw), so the GPU draws it.
    wo.paintFirstFrame = false;
#else
    wo.paintFirstFrame = !scripted && !o.timedemoFrames;
#endif
    // Linked GPU programs are kept in the data folder, beside the saves.
    if (!scripted) wo.programCacheDir = s.dataDir / "program-cache";
    if (o.windowWidth) wo.width = *o.windowWidth;
    if (o.windowHeight) wo.height = *o.windowHeight;
    // Screenshots must not depend on how busy the machine was: scripted runs draw at full
    // resolution unless told otherwise.
    wo.renderScale =
        o.renderScaleGiven ? o.renderScale : (scripted ? std::optional<float>(1.0f) : std::nullopt);
    s.window = WindowedApp::OpenBeside(wo, setUp);
  } catch (const render::NoDisplayError& e) {
    // The message names the problem and suggests --headless.
    std::cerr << "brackwold: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "brackwold: cannot open the game window: " << e.what() << "\n";
    return 1;
  }
  if (fault) std::rethrow_exception(fault);
  if (failed) return failed;
  return std::nullopt;
}

void Boot(Session& s) { StartScene(*s.engine, s.o.scene.empty() ? kFirstScene : s.o.scene); }

int RunScenario(Session& s) {
  Engine& engine = *s.engine;
  // Scripted runs keep the log for `expect log` and print only the verdict.
  engine.log().SetSink([](std::string_view) {});
  ScenarioRunner runner(engine, [&s] { Boot(s); }, [&s](double dt) {
    if (s.window) s.window->ScriptedFrame(dt);
    else s.engine->Frame(dt);
  });
  if (s.window) s.window->AddScenarioCommands(runner);
  AddKitScenarioCommands(runner);
  RegisterServicesScenario(runner);
  AddMenuScenarioCommands(runner);
  AddLayoutScenarioCommands(runner);
  return runner.Run(s.o.scenario, std::cout);
}

// Loads the first scene (or starts the hunt a direct start asks for). Returns the exit code
// when the scene cannot load.
std::optional<int> Start(Session& s) {
  const Options& o = s.o;
  Engine& engine = *s.engine;
  try {
    if (s.window && o.scene == "GamePlay") {
      s.window->StartHunt(o.level, o.rifle);
    } else {
      // Headless direct starts take the level and rifle too (on the scratch store).
      if (o.scene == "GamePlay" && o.level) engine.store().SetInt(progress::kLevelNumber, *o.level);
      if (o.scene == "GamePlay" && o.rifle) engine.store().SetInt(progress::kCurrentPlayer, *o.rifle);
      Boot(s);
    }
  } catch (const SceneError& e) {
    std::cerr << "brackwold: " << e.what() << "\n";
    return 1;
  }
  return std::nullopt;
}

#ifdef __EMSCRIPTEN__
// The saved folder of the browser build, kept in the page's IndexedDB.
constexpr const char* kWebDataDir = "/saves";

// Opens the saves the splash started without. False when they cannot be opened: the page then
// says why, and the game stops before anything was read or written.
bool AttachLateSaves(Session& s) {
  try {
    AttachSaves(*s.engine, s.o, OpenSaves(s));
    return true;
  } catch (const StoreError& e) {
    std::cerr << "brackwold: " << e.what() << "\n";
    const std::string text = std::string("The saved progress could not be opened (") + e.what() + ").";
    // clang-format off
    EM_ASM({ if (typeof BrackwoldPage !== 'undefined' && BrackwoldPage.fault) BrackwoldPage.fault('saves', UTF8ToString($0)); },
           text.c_str());
    // clang-format on
    return false;
  }
}

// Ends the browser's loop and frees the session, closing the store before its last copy goes
// out.
void StopInBrowser(Session* s) {
  emscripten_cancel_main_loop();
  std::unique_ptr<Session>(s).reset();
  web::Flush();
}

// One animation frame. The browser calls it until the player quits; then the loop is
// cancelled, what changed is saved, and the session is freed.
void WebFrame(void* arg) {
  auto* s = static_cast<Session*>(arg);
  static bool first = true;
  if (!first && !s->engine->hasStore() && !AttachLateSaves(*s)) {
    StopInBrowser(s);
    return;
  }
  bool more = true;
  if (s->window) {
    more = s->window->Step();
  } else {
    s->engine->Frame(1.0 / 60.0);
    more = !s->engine->quitRequested();
  }
  web::FlushIfChanged();
  if (first) {
    first = false;
    MarkStartupPhase("first-frame-end");
    EM_ASM({ if (typeof BrackwoldPage !== 'undefined' && BrackwoldPage.firstFrame) BrackwoldPage.firstFrame(); });
  }
  if (!more) {
    StopInBrowser(s);
    EM_ASM({ if (typeof BrackwoldPage !== 'undefined' && BrackwoldPage.quit) BrackwoldPage.quit(); });
  }
}

// Opens and starts the game once the saved folder is loaded, then hands the loop to the browser.
void StartInBrowser(std::unique_ptr<Session> s, web::StorageState state) {
  MarkStartupPhase("saves-loaded");
  if (state == web::StorageState::OtherTab) return;  // the page says why; nothing starts
  if (state == web::StorageState::MemoryOnly) {
    // The browser's storage cannot be used: play on a folder that is never copied out.
    s->dataDir = "/unsaved";
  }
  // Only the splash may start without its saves: a direct start writes the level at once.
  s->savesAfterFirstFrame = s->o.scene.empty() && !DirectStart(s->o);
  if (Open(*s) || Start(*s)) return;  // the reasons went to the console
  emscripten_set_main_loop_arg(WebFrame, s.release(), 0, false);
}
#endif

}  // namespace

int RunApp(int argc, char** argv) {
  auto s = std::make_unique<Session>();
  if (auto code = Prepare(argc, argv, *s)) return *code;
  MarkStartupPhase("options");
  // Every database connection reports its commits, so the browser build can save them.
  web::WatchSqliteCommits();

#ifdef __EMSCRIPTEN__
  if (!s->scripted && s->o.dataDir.empty() && !s->o.timedemoFrames) {
    // The saves live in IndexedDB, which answers later: the game starts once they are loaded,
    // and the browser drives its frames from then on. RunApp returns at once.
    s->dataDir = kWebDataDir;
    // The callback runs once; it takes the session back and passes it on to the loop.
    web::LoadPersistentFolder(kWebDataDir, [pending = s.release()](web::StorageState state) {
      StartInBrowser(std::unique_ptr<Session>(pending), state);
    });
    return 0;
  }
#endif

  if (auto code = Open(*s)) return *code;
  if (s->scripted) return RunScenario(*s);
  if (auto code = Start(*s)) return *code;
  MarkStartupPhase("first-scene");
  if (s->window && s->o.timedemoFrames) return s->window->Timedemo(*s->o.timedemoFrames);
  if (s->window) return s->window->Run();
  return RunHeadless(*s->engine, s->o);
}

}  // namespace bw
