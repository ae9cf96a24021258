// The layout check. Depends on: engine (scenes), ui components, render UiLayout, ads
// (MobileAds::Visible), the scenario runner.
#include "app/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <glm/glm.hpp>

#include "platform/ads/MobileAds.h"
#include "platform/engine/Engine.h"
#include "platform/render/UiLayout.h"
#include "platform/script/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace bw {

const std::vector<WindowSize>& SupportedWindowSizes() {
  static const std::vector<WindowSize> sizes = {
      {800, 600}, {1024, 768}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440},
      {720, 1280, 2.0f}, {1080, 2400, 2.625f}};
  return sizes;
}

namespace {

// Half a pixel of slack: rectangles that only touch do not overlap.
constexpr float kSlack = 0.5f;

bool Overlaps(const render::UiRect& a, const ads::PixelRect& b) {
  return a.x < b.x + b.width - kSlack && b.x < a.x + a.w - kSlack && a.y < b.y + b.height - kSlack &&
         b.y < a.y + a.h - kSlack;
}

bool Inside(const render::UiRect& a, int w, int h) {
  return a.x >= -kSlack && a.y >= -kSlack && a.x + a.w <= w + kSlack && a.y + a.h <= h + kSlack;
}

// Text inside a button is the button's business: its own rectangle is checked.
bool InsideButton(const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (auto* b = p->GetComponent<Button>(); b && b->enabled()) return true;
  return false;
}

std::string Describe(const SceneObject& o, const render::UiRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " at %.0f,%.0f %.0fx%.0f", r.x, r.y, r.w, r.h);
  return o.path() + buf;
}

// WCAG relative luminance of an sRGB colour.
float Luminance(const glm::vec3& c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

glm::vec3 Clamp01(const glm::vec3& c) { return glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)); }

// The colours an element paints behind text at its centre: a button's face runs from a lighter
// top to a darker bottom; a panel is its colour at its opacity over whatever lies below.
struct Backing {
  glm::vec3 light{0.0f}, dark{0.0f};
  float alpha = 0.0f;
};

std::optional<Backing> BackingOf(const SceneObject& o) {
  if (auto* b = o.GetComponent<Button>(); b && b->enabled()) {
    const glm::vec3 c(b->color.r, b->color.g, b->color.b);
    return Backing{Clamp01(c * 1.18f), Clamp01(c * 0.82f), 1.0f};
  }
  if (auto* i = o.GetComponent<Image>(); i && i->enabled() && (i->picture == "menu" || i->picture == "splash")) {
    // The landscape backdrops: a dusk sky, lightest at the horizon, over forest ridges.
    const glm::vec3 c(i->color.r, i->color.g, i->color.b);
    return Backing{glm::vec3(0.86f, 0.74f, 0.52f), Clamp01(c * 0.9f), 1.0f};
  }
  if (auto* i = o.GetComponent<Image>(); i && i->enabled() && i->picture.empty() && i->alpha > 0.05f) {
    const glm::vec3 c(i->color.r, i->color.g, i->color.b);
    return Backing{Clamp01(c * 1.25f), Clamp01(c * 0.7f), i->alpha};
  }
  return std::nullopt;
}

bool Within(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

bool RectsOverlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w - kSlack && b.x < a.x + a.w - kSlack && a.y < b.y + b.h - kSlack && b.y < a.y + a.h - kSlack;
}

bool RectContains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack &&
         inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// The first element drawn above `e` that stops clicks and overlaps it without hiding it
// whole; its own parts (a button's label, a panel's children) do not count. Null when none.
const render::UiElement* PartlyCovering(const render::UiElement& e, const std::vector<const render::UiElement*>& all) {
  const render::UiElement* partly = nullptr;
  for (const render::UiElement* over : all) {
    if (over->depth <= e.depth || !over->blocksClicks) continue;
    if (Within(over->object, *e.object) || Within(e.object, *over->object)) continue;
    if (!RectsOverlap(over->rect, e.rect)) continue;
    if (RectContains(over->rect, e.rect)) return nullptr;  // hidden whole: nothing shows
    if (!partly) partly = over;
  }
  return partly;
}

bool Covers(const render::UiElement& under, const render::UiElement& text) {
  const float cx = text.rect.x + text.rect.w * 0.5f, cy = text.rect.y + text.rect.h * 0.5f;
  return under.rect.Contains(cx, cy);
}

}  // namespace

float ContrastRatio(const glm::vec3& a, const glm::vec3& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> CheckContrast(const render::UiLayout& layout, float minRatio) {
  std::vector<std::string> faults;
  // Every element of every canvas, lowest first, so "behind" is "earlier in this list".
  std::vector<const render::UiElement*> all;
  for (const render::CanvasLayout& c : layout.canvases())
    for (const render::UiElement& e : c.elements) all.push_back(&e);
  std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  for (size_t i = 0; i < all.size(); ++i) {
    const SceneObject& o = *all[i]->object;
    auto* label = o.GetComponent<Label>();
    if (!label || !label->enabled() || label->text.empty()) continue;
    bool disabled = false;
    for (const SceneObject* p = &o; p; p = p->parent())
      if (auto* b = p->GetComponent<Button>(); b && b->enabled()) {
        disabled = !b->interactable;
        break;
      }
    if (disabled) continue;  // a greyed-out control is meant to read as out of use
    // What lies behind the text: the stack of backings under its centre, topmost first, down
    // to the first opaque one; below that the 3D world, anything from black to white.
    std::vector<glm::vec3> behind{glm::vec3(0.0f), glm::vec3(1.0f)};
    std::vector<Backing> stack;
    // From the text's own element (an image on it is drawn under its text) downwards.
    for (size_t j = i + 1; j-- > 0;) {
      if (j != i && !Covers(*all[j], *all[i])) continue;
      if (auto b = BackingOf(*all[j]->object)) {
        stack.push_back(*b);
        if (b->alpha >= 0.999f) break;
      }
    }
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      std::vector<glm::vec3> next;
      for (const glm::vec3& under : behind)
        for (const glm::vec3& face : {it->light, it->dark}) next.push_back(glm::mix(under, face, it->alpha));
      behind = std::move(next);
    }
    const glm::vec3 text(label->color.r, label->color.g, label->color.b);
    float worst = 1e9f;
    for (const glm::vec3& bg : behind) worst = std::min(worst, ContrastRatio(glm::mix(bg, text, std::clamp(label->alpha, 0.0f, 1.0f)), bg));
    if (worst + 1e-3f < minRatio) {
      char buf[48];
      std::snprintf(buf, sizeof buf, " reads at %.2f:1", worst);
      faults.push_back("low contrast: " + Describe(o, render::ToScreen(all[i]->rect, layout.height())) + " \"" + label->text + "\"" + buf);
    }
  }
  return faults;
}

std::vector<std::string> CheckLayout(const render::UiLayout& layout, const std::vector<ads::PixelRect>& ads,
                                     float minControl) {
  std::vector<std::string> faults;
  const int w = layout.width(), h = layout.height();
  std::vector<const render::UiElement*> all;
  for (const render::CanvasLayout& c : layout.canvases())
    for (const render::UiElement& e : c.elements) all.push_back(&e);
  for (const render::CanvasLayout& c : layout.canvases()) {
    for (const render::UiElement& e : c.elements) {
      const SceneObject& o = *e.object;
      auto* button = o.GetComponent<Button>();
      auto* label = o.GetComponent<Label>();
      const bool isButton = button && button->enabled();
      const bool isText = !isButton && label && label->enabled() && !label->text.empty() && !InsideButton(o);
      if (!isButton && !isText) continue;
      const render::UiRect r = render::ToScreen(e.rect, h);
      if (isButton && (r.w + kSlack < minControl || r.h + kSlack < minControl))
        faults.push_back("too small for a thumb: " + Describe(o, r));
      if (!Inside(r, w, h)) faults.push_back("outside the window: " + Describe(o, r));
      // A panel drawn over part of a control leaves the rest of it showing and clickable: the
      // player sees half a button, or presses one they cannot read. Wholly hidden is fine
      // (a dialog over the screen it belongs to).
      if (const render::UiElement* over = PartlyCovering(e, all)) {
        faults.push_back("partly covered: " + Describe(o, r) + " by " + Describe(*over->object, render::ToScreen(over->rect, h)));
      }
      for (const ads::PixelRect& ad : ads)
        if (Overlaps(r, ad)) {
          char buf[64];
          std::snprintf(buf, sizeof buf, " under the advert at %d,%d %dx%d", ad.x, ad.y, ad.width, ad.height);
          faults.push_back("covered: " + Describe(o, r) + buf);
        }
    }
  }
  return faults;
}

void AddLayoutScenarioCommands(ScenarioRunner& runner) {
  // `key NAME`: the key goes down as on the desktop: the topmost shown button bound to it is
  // pressed (an SDL key name: Escape, Return, M), then one frame runs.
  runner.AddCommand("key", [](ScenarioRunner& r, const std::vector<Token>& a) {
    if (a.size() != 1) throw ScenarioError("key needs one NAME");
    const render::UiLayout layout = render::UiLayout::Build(r.engine(), 1280, 720);
    Button* b = layout.HotkeyButton(a[0].text);
    if (!b) throw ExpectationFailed("no shown button answers " + a[0].text);
    b->Press();
    r.RunFrames(1);
  });
  runner.AddCommand("expect layout-clear", [](ScenarioRunner& r, const std::vector<Token>& a) {
    if (!a.empty()) throw ScenarioError("expect layout-clear takes no arguments");
    // Enough lines to see the pattern of a fault without burying the verdict.
    const int kShown = std::getenv("BW_LAYOUT_ALL") ? 100000 : 8;
    std::string report;
    int count = 0;
    for (const WindowSize& size : SupportedWindowSizes()) {
      const render::UiLayout layout = render::UiLayout::Build(r.engine(), size.width, size.height, size.density);
      std::vector<ads::PixelRect> ads;
      for (const ads::VisibleBanner& b : ads::MobileAds::Visible(size.width, size.height).banners) ads.push_back(b.rect);
      std::vector<std::string> faults = CheckLayout(layout, ads, kMinControlPixels * size.density);
      // Colours do not change with the size: one pass is enough.
      if (&size == &SupportedWindowSizes().front())
        for (std::string& f : CheckContrast(layout)) faults.push_back(std::move(f));
      for (const std::string& f : faults) {
        if (++count <= kShown) report += (report.empty() ? "" : "; ") + std::to_string(size.width) + "x" + std::to_string(size.height) + ": " + f;
      }
    }
    if (count > kShown) report += "; and " + std::to_string(count - kShown) + " more";
    if (count) throw ExpectationFailed(report);
  });
}

}  // namespace bw
