// WebHooks: the browser's answers to the platform hooks, through the page's BrackwoldPage
// object. Every call first checks that the page is there, so the program also runs under node
// (the wasm test runs), where each hook falls back to doing nothing.
// Depends on: WebHooks.h, the engine, the notices, emscripten.
#ifdef __EMSCRIPTEN__

#include "app/WebHooks.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Notices.h"

// The browser's answer to a copy: the clipboard took the text, or refused it (no clipboard in
// an insecure page, no permission).
extern "C" EMSCRIPTEN_KEEPALIVE void bw_web_copied(int ok) {
  bw::Notices::Show("share", ok ? "Copied" : "Could not copy here", ok ? 2.0 : 4.0);
}

// clang-format off
EM_JS(int, bw_page_open_url, (const char* url), {
  if (typeof BrackwoldPage === 'undefined') return 0;
  return BrackwoldPage.openUrl(UTF8ToString(url)) ? 1 : 0;
});
EM_JS(int, bw_page_online, (), {
  if (typeof BrackwoldPage !== 'undefined') return BrackwoldPage.online ? 1 : 0;
  return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0;
});
EM_JS(int, bw_page_share, (const char* subject, const char* text), {
  if (typeof BrackwoldPage === 'undefined') return 0;
  return BrackwoldPage.share(UTF8ToString(subject), UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, bw_page_keep_awake, (int on), {
  if (typeof BrackwoldPage !== 'undefined') BrackwoldPage.keepAwake(!!on);
});
EM_JS(void, bw_page_quit, (), {
  if (typeof BrackwoldPage !== 'undefined') BrackwoldPage.quit();
});
EM_JS(void, bw_page_copy, (const char* text), {
  const done = (ok) => _bw_web_copied(ok ? 1 : 0);
  const clip = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
  if (!clip || !clip.writeText) { done(false); return; }
  clip.writeText(UTF8ToString(text)).then(() => done(true), () => done(false));
});
EM_JS(void, bw_page_notices_changed, (const char* texts), {
  if (typeof BrackwoldPage !== 'undefined' && BrackwoldPage.noticesChanged) BrackwoldPage.noticesChanged(UTF8ToString(texts));
});
EM_JS(void, bw_page_scene_changed, (const char* scene, const char* panels), {
  if (typeof BrackwoldPage !== 'undefined') BrackwoldPage.sceneChanged(UTF8ToString(scene), UTF8ToString(panels));
});
// clang-format on

namespace bw {

void WebHooks::SetAudioPaused(bool paused) {
  if (onAudioPause) onAudioPause(paused);
}

void WebHooks::SetScreenNeverSleeps(bool never) { bw_page_keep_awake(never ? 1 : 0); }

void WebHooks::Quit() {
  if (onQuit) onQuit();
  bw_page_quit();
}

void WebHooks::OpenURL(const std::string& url) { bw_page_open_url(url.c_str()); }

bool WebHooks::InternetReachable() { return bw_page_online() != 0; }

bool WebHooks::ShareText(const std::string& subject, const std::string& text) {
  return bw_page_share(subject.c_str(), text.c_str()) != 0;
}

namespace {

// Active objects under the canvas, as paths relative to it, three levels deep: enough to tell
// the screens and their main controls apart without walking every label of a hunt.
void CollectShown(const SceneObject& o, const std::string& prefix, int depth, std::string& out) {
  for (const auto& child : o.children()) {
    if (!child->activeInHierarchy()) continue;
    const std::string path = prefix + child->name();
    out += path + "\n";
    if (depth > 1) CollectShown(*child, path + "/", depth - 1, out);
  }
}

}  // namespace

void CopyTextInBrowser(const std::string& text) { bw_page_copy(text.c_str()); }

void ReportScreensToPage(Engine& engine) {
  // The last report, so the page hears only of changes.
  auto last = std::make_shared<std::string>();
  auto lastNotices = std::make_shared<std::string>();
  engine.AddSystem(SystemPhase::Render, [&engine, last, lastNotices] {
    std::string notices;
    for (const Notice& n : Notices::Visible()) notices += n.text + "\n";
    if (notices != *lastNotices) {
      *lastNotices = notices;
      bw_page_notices_changed(notices.c_str());
    }
    const std::string scene = engine.currentScene().name();
    std::string shown;
    if (SceneObject* canvas = engine.FindObject("Canvas")) CollectShown(*canvas, "", 3, shown);
    std::string report = scene;
    report += '\0';
    report += shown;
    if (report == *last) return;
    *last = std::move(report);
    bw_page_scene_changed(scene.c_str(), shown.c_str());
  });
}

}  // namespace bw

#endif
