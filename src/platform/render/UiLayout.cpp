// UiLayout: layout, the game's UI look and click routing. Depends on: engine, ui components,
// ScopeOverlay.
#include "platform/render/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/models/ScopeOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace bw::render {

namespace {

// Flattens the active canvases into lists of elements with screen rectangles, then serves drawing,
// clicks and hotkeys from those same lists. Build gathers and sorts the canvases, and Walk
// resolves each object against its parent's rectangle and numbers it from one depth counter shared
// by all canvases. That depth decides both the draw layer and which element a click meets first.
// Layout rectangles have a bottom-left origin, so Draw and HitButton flip y where they meet the
// top-left world. Elements keep plain pointers to scene objects, so a layout must not be used
// after those objects are gone.
glm::vec4 Rgba(const Vec3& c, float a) { return {c.r, c.g, c.b, a}; }
// A factor above 1 lightens and one below 1 darkens; alpha is left alone. Channels stop at 1, so
// 0.9 shaded by 1.25 gives 1 rather than 1.125.
glm::vec4 Shade(const glm::vec4& c, float k) {
  return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// The slack absorbs fractions left by canvas scaling: in a 1920 pixel wide window a rectangle at x
// 0.4 with width 1919.2 still counts as covering it.
bool CoversScreen(const Rect& r, int w, int h) {
  return r.x <= 0.5f && r.y <= 0.5f && r.w >= static_cast<float>(w) - 1.0f && r.h >= static_cast<float>(h) - 1.0f;
}

// Greedy word wrap inside `width`; explicit line breaks are kept.
std::string Wrap(const std::string& text, float width, float size, bool bold, const TextMeasure& measure) {
  // Draw passes a width of zero or less when the padding uses up a narrow label; such text stays
  // whole instead of breaking after every word.
  if (width <= 0.0f || measure(text, size, bold).x <= width) return text;
  std::string out, line, word;
  auto flushWord = [&] {
    // Runs of spaces arrive here with no word pending, so wrapped text keeps one space between
    // words.
    if (word.empty()) return;
    const std::string tryLine = line.empty() ? word : line + " " + word;
    // The empty-line test lets a word wider than the whole width take a line of its own, unsplit,
    // without a blank line before it.
    if (!line.empty() && measure(tryLine, size, bold).x > width) {
      out += line + "\n";
      line = word;
    } else {
      line = tryLine;
    }
    word.clear();
  };
  for (char ch : text) {
    if (ch == ' ') {
      flushWord();
    } else if (ch == '\n') {
      // The pending word belongs to the line before the break, so it is placed first. Two breaks
      // in a row then leave an empty line, as written.
      flushWord();
      out += line + "\n";
      line.clear();
    } else {
      word += ch;
    }
  }
  // The last word has no separator after it and would be lost without this.
  flushWord();
  return out + line;
}

// A soft shadow under raised things: a dark rounded shape a little below and around them.
UiShadow Shadow(const UiRect& r, float radius, float scale) {
  const float s = 4.0f * scale;
  UiShadow shadow;
  // Here y grows downwards. At scale 1 the shadow starts 2.4 pixels lower and is 2.4 taller, so it
  // shows 4.8 pixels below the shape and one pixel at each side.
  shadow.rect = {r.x - 1, r.y + s * 0.6f, r.w + 2, r.h + s * 0.6f};
  shadow.cornerRadius = radius + 2;
  shadow.colourTop = {0, 0, 0, 0.28f};
  shadow.colourBottom = {0, 0, 0, 0.38f};
  return shadow;
}

// Draws a disc on the shorter side, centred in the rectangle. The outer disc fades from light to
// dark and the inner one from dark to light, which makes the face look sunk inside a raised edge.
// Both share a layer, so the inner must be added second to be painted on top.
void Coin(UiDrawList& list, const UiRect& r, const glm::vec4& c, int layer) {
  const float d = std::min(r.w, r.h);
  const UiRect disc{r.x + (r.w - d) * 0.5f, r.y + (r.h - d) * 0.5f, d, d};
  UiQuad& outer = list.AddQuad(disc, Shade(c, 1.15f), d * 0.5f, layer);
  outer.colourBottom = Shade(c, 0.7f);
  const float inset = d * 0.16f;
  UiQuad& inner = list.AddQuad({disc.x + inset, disc.y + inset, d - 2 * inset, d - 2 * inset}, Shade(c, 0.85f),
                               (d - 2 * inset) * 0.5f, layer);
  inner.colourBottom = Shade(c, 1.1f);
}

// Sizes are fractions of the shorter side, so the lock keeps its shape in any rectangle. With a
// side of 100 the posts run from 10 to 52 and the body starts at 42 one layer higher, hiding their
// feet.
void Lock(UiDrawList& list, const UiRect& r, const glm::vec4& c, int layer) {
  const float d = std::min(r.w, r.h);
  const float x = r.x + (r.w - d) * 0.5f, y = r.y + (r.h - d) * 0.5f;
  const glm::vec4 metal = Shade(c, 1.0f);
  const float bar = d * 0.13f;
  // Shackle: two posts and a rounded top.
  list.AddQuad({x + d * 0.22f, y + d * 0.1f, bar, d * 0.42f}, Shade(metal, 0.8f), bar * 0.5f, layer);
  list.AddQuad({x + d * 0.78f - bar, y + d * 0.1f, bar, d * 0.42f}, Shade(metal, 0.8f), bar * 0.5f, layer);
  // The bar starts at the left post's outer edge and ends at the right post's: 0.22 + 0.56 = 0.78.
  list.AddQuad({x + d * 0.22f, y + d * 0.06f, d * 0.56f, bar * 1.2f}, Shade(metal, 0.8f), bar * 0.6f, layer);
  UiQuad& body = list.AddQuad({x + d * 0.12f, y + d * 0.42f, d * 0.76f, d * 0.52f}, Shade(metal, 1.2f), d * 0.08f, layer + 1);
  body.colourBottom = Shade(metal, 0.75f);
  list.AddQuad({x + d * 0.46f, y + d * 0.56f, d * 0.08f, d * 0.2f}, {0.05f, 0.05f, 0.05f, 0.9f}, d * 0.04f, layer + 2);
}

// The unscoped aiming mark: four short bars round a gap and a centre dot, white on a dark
// outline so it reads on sky and grass alike.
void Reticle(UiDrawList& list, const UiRect& r, const glm::vec4& c, float scale, int layer) {
  // Only the rectangle's centre matters; the size of the mark comes from the scale.
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  // The minimums keep the mark readable in small windows: at scale 0.5 the bars are 5 pixels long
  // rather than 4.5 and the gap is 3 rather than 2.5.
  const float len = std::max(5.0f, 9.0f * scale), gap = std::max(3.0f, 5.0f * scale);
  const float t = std::max(2.0f, 2.0f * scale), o = std::max(1.0f, 1.0f * scale);
  const glm::vec4 dark{0.0f, 0.0f, 0.0f, 0.7f * c.a};
  const UiRect bars[5] = {{cx - gap - len, cy - t * 0.5f, len, t}, {cx + gap, cy - t * 0.5f, len, t},
                          {cx - t * 0.5f, cy - gap - len, t, len}, {cx - t * 0.5f, cy + gap, t, len},
                          {cx - t * 0.5f, cy - t * 0.5f, t, t}};
  // All outlines go one layer below all bars, so the outline of one bar cannot darken another.
  for (const UiRect& b : bars) list.AddQuad({b.x - o, b.y - o, b.w + 2 * o, b.h + 2 * o}, dark, o, layer);
  for (const UiRect& b : bars) list.AddQuad(b, c, 0.0f, layer + 1);
}

// The hit marker: four short diagonal strokes round the point of aim.
void HitMarker(UiDrawList& list, const UiRect& r, const glm::vec4& c, float scale, int layer) {
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  const float inner = 7.0f * scale, outer = 17.0f * scale, half = std::max(1.5f, 1.6f * scale);
  // The first pass lays down wider dark strokes, the second the coloured ones a layer above. Both
  // have the same length, so the outline shows only along the sides.
  for (int pass = 0; pass < 2; ++pass) {
    UiTriangles tris;
    tris.layer = layer + pass;
    const float w = pass == 0 ? half + std::max(1.0f, scale) : half;
    const glm::vec4 col = pass == 0 ? glm::vec4(0, 0, 0, 0.7f * c.a) : c;
    for (int k = 0; k < 4; ++k) {
      // The two low bits of k pick the diagonal: 0 is up-left, 1 up-right, 2 down-left and 3
      // down-right.
      const float sx = (k & 1) ? 1.0f : -1.0f, sy = (k & 2) ? 1.0f : -1.0f;
      const glm::vec2 dir = glm::normalize(glm::vec2(sx, sy));
      // The direction turned by a right angle; w is added on both sides, so a stroke is 2w wide.
      const glm::vec2 side{-dir.y * w, dir.x * w};
      const glm::vec2 a = glm::vec2(cx, cy) + dir * inner, b = glm::vec2(cx, cy) + dir * outer;
      const UiVertex v0{a + side, col}, v1{b + side, col}, v2{b - side, col}, v3{a - side, col};
      tris.vertices.insert(tris.vertices.end(), {v0, v1, v2, v0, v2, v3});
    }
    list.triangles.push_back(std::move(tris));
  }
}

// The splash and menu backdrops: a dusk sky over layered forest ridges.
void Landscape(UiDrawList& list, const UiRect& r, const glm::vec4& c, int layer) {
  // The sky's colours are fixed; the element's colour tints only the ridges, while its alpha fades
  // the whole picture.
  UiQuad& sky = list.AddQuad(r, {0.42f, 0.52f, 0.55f, c.a}, 0.0f, layer);
  sky.colourBottom = {0.86f, 0.74f, 0.52f, c.a};
  const glm::vec4 ridges[3] = {Shade(c, 2.6f), Shade(c, 1.6f), Shade(c, 0.9f)};
  for (int band = 0; band < 3; ++band) {
    UiTriangles tris;
    tris.layer = layer + 1;  // over the sky quad of the same element
    // Bands start at 0.55, 0.68 and 0.81 of the height, each darker than the last. They share a
    // layer, so the order of adding them puts the nearer ridge in front.
    const float base = r.y + r.h * (0.55f + 0.13f * band);
    const int n = 48;
    const float seed = 1.7f + band * 2.3f;
    for (int i = 0; i < n; ++i) {
      // Neighbouring columns compute their common edge alike and so get the same height there,
      // which leaves no gaps in the ridge.
      const float x0 = r.x + r.w * i / n, x1 = r.x + r.w * (i + 1) / n;
      auto top = [&](float x) {
        const float u = (x - r.x) / r.w;
        // Tree tops: a rolling ridge with a saw of spruce points on it.
        const float ridge = std::sin(u * 6.0f + seed) * 0.05f + std::sin(u * 17.0f + seed * 3) * 0.02f;
        // The remainder runs from 0 to 1, so its distance from 0.5 gives a zigzag between 0 and
        // 0.5, at most 0.025 of the height.
        const float saw = std::fabs(std::fmod(u * (60.0f + band * 25.0f) + seed, 1.0f) - 0.5f) * 0.05f;
        return base - r.h * (ridge + saw + 0.04f);
      };
      const glm::vec4 col = ridges[band];
      const UiVertex a{{x0, top(x0)}, col}, b{{x1, top(x1)}, col}, cB{{x1, r.y + r.h}, col}, dB{{x0, r.y + r.h}, col};
      tris.vertices.insert(tris.vertices.end(), {a, b, cB, a, cB, dB});
    }
    list.triangles.push_back(std::move(tris));
  }
}

// Canvases that draw, in tree order. Inactive branches are skipped whole: this runs every
// frame, and most of a level's objects sit under inactive screens or outside any canvas.
void ActiveCanvases(const SceneObject& o, std::vector<Canvas*>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* c = o.GetComponent<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
  // The search goes on below a missing or disabled canvas, so a nested one is still found. A
  // parent is listed before its children, so at equal sortOrder the nested canvas lands on top.
  for (const auto& child : o.children()) ActiveCanvases(*child, out);
}

}  // namespace

namespace {
// Build's default argument reads this at each call, so a new value shows in the next layout built
// and leaves existing ones as they are.
float gDensity = 1.0f;
}  // namespace

float DisplayDensity() { return gDensity; }
// A display that reports nonsense (0, NaN, hundreds) keeps the plain 1.
void SetDisplayDensity(float density) { gDensity = density >= 1.0f && density <= 8.0f ? density : 1.0f; }

// In a window 1080 high, a rectangle at y 100 with height 50 has its top edge at 1080 - 150 = 930.
UiRect ToScreen(const Rect& r, int screenHeight) {
  return {r.x, static_cast<float>(screenHeight) - (r.y + r.h), r.w, r.h};
}

UiLayout UiLayout::Build(Engine& engine, int width, int height, float density) {
  UiLayout layout;
  layout.width_ = width;
  layout.height_ = height;
  std::vector<Canvas*> canvases;
  // The persistent scene comes second, so its canvases cover those of the current scene when
  // sortOrder is equal.
  for (Scene* scene : {&engine.currentScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots()) ActiveCanvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  // Never reset between canvases: HitButton and Draw compare depths across all of them.
  int depth = 0;
  for (Canvas* c : canvases) {
    CanvasLayout cl;
    cl.canvas = c;
    // A canvas whose camera is gone is drawn as an ordinary overlay.
    cl.cameraMode = c->renderMode == CanvasMode::ScreenSpaceCamera && c->camera.alive();
    const float scale = c->ScaleAt(width, height);
    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // Walk reads this member, so it must be set for each canvas before its walk.
    layout.portrait_ = c->PortraitAt(width, height);
    // The minimum is in window pixels and does not follow the canvas scale: a minControlSize of 48
    // at density 2.5 gives 120 pixels.
    layout.Walk(c->gameObject(), screen, scale, std::max(0.0f, c->minControlSize) * std::max(1.0f, density), cl, depth);
    layout.canvases_.push_back(std::move(cl));
  }
  return layout;
}

void UiLayout::Walk(SceneObject& o, const Rect& parent, float scale, float minControl, CanvasLayout& out, int& depth) {
  if (!o.activeInHierarchy()) return;
  Rect rect = parent;
  // The qualified name is the layout component; the plain one is the draw list's rectangle. An
  // object without an enabled component takes its parent's whole area.
  if (auto* r = o.GetComponent<bw::UiRect>(); r && r->enabled()) rect = r->Resolve(parent, scale, portrait_);
  auto* image = o.GetComponent<Image>();
  auto* fill = o.GetComponent<FillImage>();
  auto* label = o.GetComponent<Label>();
  auto* button = o.GetComponent<Button>();
  if (button && button->enabled()) {
    // However small the window, a button stays big enough for a thumb.
    if (rect.w < minControl) {
      // Growth is shared by both sides to keep the centre: from 30 to 48 wide, x moves left by 9.
      // Children are then laid out in the enlarged rectangle.
      rect.x -= (minControl - rect.w) * 0.5f;
      rect.w = minControl;
    }
    if (rect.h < minControl) {
      rect.y -= (minControl - rect.h) * 0.5f;
      rect.h = minControl;
    }
  }
  if ((image && image->enabled()) || (fill && fill->enabled()) || (label && label->enabled()) ||
      (button && button->enabled())) {
    UiElement e;
    e.object = &o;
    e.rect = rect;
    e.scale = scale;
    // Parents are numbered before their children and earlier siblings before later ones. Objects
    // that only group others take no number.
    e.depth = depth++;
    // The scope and the hunt's marks are drawn over the view and let clicks through.
    const bool seeThrough = image && (image->picture == "scope" || image->picture == "reticle" ||
                                      image->picture == "hitmarker");
    // Labels and fill bars on their own do not block, so a click on a caption reaches the button
    // beneath it. Neither does an image with alpha 0.05 or less.
    e.blocksClicks = (button && button->enabled()) || (image && image->enabled() && !seeThrough && image->alpha > 0.05f);
    out.elements.push_back(e);
  }
  for (const auto& child : o.children()) {
    // Build collects enabled canvases itself, so walking in here would list their elements twice.
    // The test is for presence alone, so what lies under a disabled canvas is left out.
    if (child->GetComponent<Canvas>()) continue;  // a nested canvas lays itself out
    Walk(*child, rect, scale, minControl, out, depth);
  }
}

// The result points into this layout's own lists and is good only while the layout lives
// unchanged.
const UiElement* UiLayout::Find(const SceneObject* object) const {
  for (const CanvasLayout& c : canvases_)
    for (const UiElement& e : c.elements)
      if (e.object == object) return &e;
  return nullptr;
}

// Finds the topmost blocking element first and only then looks for its button. A panel with no
// button above it in the tree therefore shields whatever lies under it.
Button* UiLayout::HitButton(float x, float y) const {
  const float by = static_cast<float>(height_) - y;  // to the layout's bottom-left origin
  const UiElement* top = nullptr;
  for (const CanvasLayout& c : canvases_)
    for (const UiElement& e : c.elements)
      if (e.blocksClicks && e.rect.Contains(x, by) && (!top || e.depth > top->depth)) top = &e;
  if (!top) return nullptr;
  // An icon inside a button blocks the click itself, so the search climbs from it to the button
  // that owns it.
  for (SceneObject* o = top->object; o; o = o->parent()) {
    if (auto* b = o->GetComponent<Button>(); b && b->enabled()) {
      // The nearest enabled button settles the matter: if it is not interactable the click ends
      // here and is not handed to an outer button. The state is read now, as it may have changed
      // since Build.
      return b->interactable && o->activeInHierarchy() ? b : nullptr;
    }
  }
  return nullptr;
}

// Goes by depth alone, so a panel covering a button does not stop its hotkey. Buttons without a
// hotkey are passed over, or an empty key would match them.
Button* UiLayout::HotkeyButton(const std::string& key) const {
  Button* best = nullptr;
  // Below the first depth, 0, so that the very first element can win.
  int bestDepth = -1;
  for (const CanvasLayout& c : canvases_)
    for (const UiElement& e : c.elements)
      if (auto* b = e.object->GetComponent<Button>();
          b && b->enabled() && b->interactable && !b->hotkey.empty() && b->hotkey == key && e.depth > bestDepth) {
        best = b;
        bestDepth = e.depth;
      }
  return best;
}

void UiLayout::Draw(UiDrawList& underlay, UiDrawList& overlay, const TextMeasure& measure) const {
  for (const CanvasLayout& c : canvases_) {
    UiDrawList& list = c.cameraMode ? underlay : overlay;
    for (const UiElement& e : c.elements) {
      // Each element owns four layers, so depth 5 uses 20 to 23: faces at +1, fill bars at +2 and
      // text at +3 stay below the next element's base.
      const int layer = e.depth * 4;
      const UiRect r = ToScreen(e.rect, height_);
      const float s = e.scale;
      // Components are read afresh, so a text or colour changed after Build shows at once, while
      // the rectangle stays as laid out.
      SceneObject& o = *e.object;
      auto* image = o.GetComponent<Image>();
      auto* fill = o.GetComponent<FillImage>();
      auto* label = o.GetComponent<Label>();
      auto* button = o.GetComponent<Button>();
      if (button && button->enabled()) {
        const bool usable = button->interactable;
        const bool down = button->pressedLook();
        const Vec3 col = !usable ? button->disabledColor : down ? button->pressedColor : button->color;
        const float radius = std::min(12.0f * s, r.h * 0.5f);
        UiRect body = r;
        // Only the face and its picture sink; the rectangle that takes clicks does not move.
        if (down) body.y += 2.0f * s;
        // A light rim round the face, which has a gentle top-lit gradient.
        UiQuad& face = list.AddQuad(body, Shade(Rgba(col, 1), 1.18f), radius, layer + 1);
        // A pressed or disabled button casts no shadow, which makes it look flat.
        if (!down && usable) face.shadow = Shadow(r, radius, s);
        face.colourBottom = Shade(Rgba(col, 1), 0.82f);
        face.rim = std::max(1.0f, 2.0f * s);
        face.rimColour = Rgba(Shade(Rgba(col, 1), usable ? 1.6f : 1.2f), usable ? 0.9f : 0.6f);
        // On a button the image adds only a coin or lock; its own panel is not drawn, as the face
        // takes its place.
        if (image && image->enabled() && !image->picture.empty()) {
          if (image->picture == "coin") Coin(list, body, Rgba(image->color, image->alpha), layer + 2);
          if (image->picture == "lock") Lock(list, body, Rgba(image->color, image->alpha), layer + 2);
        }
      } else if (image && image->enabled()) {
        const glm::vec4 col = Rgba(image->color, image->alpha);
        if (image->picture == "scope") {
          models::ScopeStyle style;
          style.layer = layer;
          // The scope fills the window whatever the element's rectangle is.
          models::AppendScopeOverlay(list, static_cast<float>(width_), static_cast<float>(height_), style);
        } else if (image->picture == "coin") {
          Coin(list, r, col, layer);
        } else if (image->picture == "lock") {
          Lock(list, r, col, layer);
        } else if (image->picture == "reticle") {
          Reticle(list, r, col, s, layer);
        } else if (image->picture == "hitmarker") {
          HitMarker(list, r, col, s, layer);
        } else if (image->picture == "splash" || image->picture == "menu") {
          Landscape(list, r, col, layer);
        } else if (CoversScreen(e.rect, width_, height_)) {
          // A full-screen backdrop gets no rim or shadow, which would only show at the window's
          // edges.
          UiQuad& q = list.AddQuad(r, Shade(col, 1.25f), image->cornerRadius * s, layer);
          q.colourBottom = Shade(col, 0.7f);
        } else {
          // With no radius set, the default is held to half the shorter side: a 200 by 20 panel at
          // scale 1 gets 10, not 16.
          const float radius = image->cornerRadius > 0 ? image->cornerRadius * s
                                                       : std::min(16.0f * s, std::min(r.w, r.h) * 0.5f);
          UiQuad& q = list.AddQuad(r, Shade(col, 1.2f), radius, layer + 1);
          // The shadow lies under the whole panel and would show through a faint one.
          if (col.a > 0.5f) q.shadow = Shadow(r, radius, s);
          q.colourBottom = Shade(col, 0.8f);
          q.rim = std::max(1.0f, 1.5f * s);
          q.rimColour = {std::min(1.0f, col.r * 1.8f + 0.05f), std::min(1.0f, col.g * 1.8f + 0.05f),
                         std::min(1.0f, col.b * 1.8f + 0.05f), col.a * 0.8f};
        }
      }
      if (fill && fill->enabled()) {
        const float radius = std::min(r.h * 0.5f, 10.0f * s);
        list.AddQuad(r, Rgba(fill->backColor, fill->backAlpha), radius, layer + 1);
        UiQuad& q = list.AddQuad(r, Shade(Rgba(fill->color, fill->alpha), 1.15f), radius, layer + 2);
        q.colourBottom = Shade(Rgba(fill->color, fill->alpha), 0.8f);
        // The painter cuts the bar's width by this share but shapes the corners from the full
        // rectangle, so a part-filled bar ends in a straight edge.
        q.fill = fill->fillAmount();
      }
      if (label && label->enabled() && !label->text.empty()) {
        const float size = std::max(6.0f, label->fontSize * s);
        const float pad = 4.0f * s;
        const std::string text = Wrap(label->text, r.w - 2 * pad, size, label->bold, measure);
        const glm::vec2 extent = measure(text, size, label->bold);
        // Measured after wrapping, so all lines are centred as one block; text too tall for the
        // rectangle spills equally above and below.
        const float y = r.y + (r.h - extent.y) * 0.5f;
        float x = r.x + r.w * 0.5f;
        TextAlign align = TextAlign::Centre;
        if (label->align == bw::TextAlign::Left) {
          x = r.x + pad;
          align = TextAlign::Left;
        } else if (label->align == bw::TextAlign::Right) {
          x = r.x + r.w - pad;
          align = TextAlign::Right;
        }
        float alpha = label->alpha;
        // Dims a caption inside a button that cannot be used, from alpha 0.9 to about 0.5. The
        // climb stops at the nearest button, so outer ones do not dim it again.
        for (SceneObject* p = o.parent(); p; p = p->parent()) {
          if (auto* b = p->GetComponent<Button>(); b && !b->interactable) alpha *= 0.55f;
          if (p->GetComponent<Button>()) break;
        }
        const float off = std::max(1.0f, 1.6f * s);
        // Shares a layer with the text itself, so it must be added first to lie beneath it.
        list.AddText(text, x + off, y + off, size, {0, 0, 0, 0.5f * alpha}, align, label->bold, layer + 3);
        list.AddText(text, x, y, size, Rgba(label->color, alpha), align, label->bold, layer + 3);
      }
    }
  }
}

}  // namespace bw::render
