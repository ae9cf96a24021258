// ScreenOverlays: test adverts, the share sheet and notices. Depends on: UiDrawList, ui Notices.
#include "platform/render/ScreenOverlays.h"

#include <algorithm>

namespace bw::render {

namespace {

// Computes where the overlays and notices sit, draws them into a UiDrawList and answers which part
// a click reaches, keeping no state between calls. DrawOverlays and HitOverlays take the close
// control, chooser and error choices from the same rectangle functions, so a change to one of
// those moves the picture and its click area together. Layer offsets decide what covers what, and
// the order of tests in HitOverlays has to match them. Notices take a separate path: NoticeLift
// finds one rise for the whole stack, NoticeRect places each panel with it, and DrawNotices draws
// them.
bool Contains(const UiRect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// Scale relative to 1280x720, taken from the tighter axis so that the layout fits both: 1920x720
// gives min(1.5, 1.0) = 1. It stops at 0.5, so sizes no longer shrink with screens under 640x360.
float Unit(int width, int height) { return std::max(0.5f, std::min(width / 1280.0f, height / 720.0f)); }

constexpr float kNoticeText = 24.0f;  // at 1280x720; scaled with the screen like the rest

// The fallback counts bytes, so text with multi-byte UTF-8 letters gets a wider panel than its
// letter count suggests. 20 bytes at size 24 give 0.56 * 24 * 20 = 268.8 pixels.
float NoticeTextWidth(const std::string& text, float size, const MeasureTextFn& measure) {
  // Without a font (headless), a generous average glyph width keeps the panel around the text.
  return measure ? measure(text, size) : 0.56f * size * static_cast<float>(text.size());
}

}  // namespace

UiRect NoticeRect(const std::string& text, int index, int count, int width, int height, const MeasureTextFn& measure,
                  float lift) {
  const float u = Unit(width, height);
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  const float size = kNoticeText * u, padX = 20.0f * u, rowH = size * 1.25f + 24.0f * u, gap = 10.0f * u;
  const float w = std::min(W - 40.0f * u, NoticeTextWidth(text, size, measure) + 2.0f * padX);
  // Kept above the bottom banner slot's usual height, so a bottom advert does not sit on it.
  const float bottom = H - 110.0f * u;
  // The newest notice (the last index) sits lowest and older ones stack above it. At 1280x720 a
  // row is 24 * 1.25 + 24 = 54 high and the bottom is 610, so of two notices index 1 starts at 556
  // and index 0 at 556 - 64 = 492.
  const float y = bottom - rowH - static_cast<float>(count - 1 - index) * (rowH + gap) - lift;
  return {(W - w) * 0.5f, y, w, rowH};
}

float NoticeLift(const std::vector<Notice>& notices, int width, int height, const std::vector<UiRect>& controls,
                 const MeasureTextFn& measure) {
  const int count = static_cast<int>(notices.size());
  const float margin = 8.0f * Unit(width, height);
  // The comparisons are strict, so rectangles that only share an edge do not overlap.
  auto overlaps = [](const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  float lift = 0.0f;
  // Each pass raises the stack just above the lowest control it still covers; a stack that
  // would leave the screen stays where it was, since a notice must be seen.
  for (std::size_t pass = 0; pass <= controls.size(); ++pass) {
    // The largest rise that any covered control asks for. A panel ending at 610 over a control
    // starting at 580 needs 610 - 580 + 8 = 38 at scale 1, which leaves it ending at 572, 8 above
    // the control. The rise can bring a panel onto another control, or a lower panel onto the same
    // one, so the next pass measures again with the new lift.
    float need = 0.0f;
    for (int i = 0; i < count; ++i) {
      const UiRect r = NoticeRect(notices[static_cast<std::size_t>(i)].text, i, count, width, height, measure, lift);
      for (const UiRect& c : controls)
        if (overlaps(r, c)) need = std::max(need, r.y + r.h - c.y + margin);
    }
    // With no notices the first pass leaves here, so front() below is reached only when there is
    // at least one.
    if (need <= 0.0f) return lift;
    lift += need;
    // Index 0 is the top of the stack, so if its panel is still on the screen the others are too.
    if (NoticeRect(notices.front().text, 0, count, width, height, measure, lift).y < 0.0f) return 0.0f;
  }
  // The passes ran out without finding a clear place, so the stack keeps its usual one.
  return 0.0f;
}

void DrawNotices(const std::vector<Notice>& notices, int width, int height, UiDrawList& list, const MeasureTextFn& measure,
                 int layer, const std::vector<UiRect>& controls) {
  const float u = Unit(width, height);
  const int count = static_cast<int>(notices.size());
  // One lift is shared by all the panels, which keeps the gaps between them. It must be found with
  // the same measure as the panels below, since their widths decide what they overlap.
  const float lift = controls.empty() ? 0.0f : NoticeLift(notices, width, height, controls, measure);
  for (int i = 0; i < count; ++i) {
    const std::string& text = notices[static_cast<std::size_t>(i)].text;
    const UiRect r = NoticeRect(text, i, count, width, height, measure, lift);
    // Near-black panel, opaque enough that bright grass or snow behind it cannot wash it out.
    list.AddQuad(r, {0.06f, 0.07f, 0.08f, 0.94f}, 12.0f * u, layer);
    // The 12 units above the text are half of the 24 that NoticeRect adds to the row height, so
    // the two have to change together.
    list.AddText(text, r.x + r.w * 0.5f, r.y + 12.0f * u, kNoticeText * u, {1.0f, 1.0f, 1.0f, 1.0f}, TextAlign::Centre, true,
                 layer + 1);
  }
}

UiRect InterstitialCloseRect(int width, int height) {
  const float u = Unit(width, height);
  const float s = 56.0f * u;
  return {static_cast<float>(width) - s - 20.0f * u, 20.0f * u, s, s};
}

// Rests on the bottom edge and grows upwards: 90 units of heading, 70 for each target and 20
// below. Three targets at 1280x720 make it 90 + 210 + 20 = 320 high, starting at y = 400.
UiRect ChooserSheetRect(const OverlayChooser& chooser, int width, int height) {
  const float u = Unit(width, height);
  const float w = std::min(static_cast<float>(width) - 40.0f * u, 560.0f * u);
  const float h = (90.0f + 70.0f * static_cast<float>(chooser.targets.size()) + 20.0f) * u;
  return {(static_cast<float>(width) - w) * 0.5f, static_cast<float>(height) - h, w, h};
}

// Uses the same 90 and 70 as ChooserSheetRect, which must stay equal for the targets to fit the
// sheet. In the 400-high start of a three-target sheet at scale 1, target 1 starts at 400 + 160 =
// 560 and is 60 high, leaving a gap of 10 before target 2 at 630.
UiRect ChooserTargetRect(const OverlayChooser& chooser, int target, int width, int height) {
  const float u = Unit(width, height);
  const UiRect sheet = ChooserSheetRect(chooser, width, height);
  return {sheet.x + 20.0f * u, sheet.y + (90.0f + 70.0f * static_cast<float>(target)) * u, sheet.w - 40.0f * u, 60.0f * u};
}

UiRect ErrorPanelRect(int width, int height) {
  const float u = Unit(width, height);
  const float w = std::min(static_cast<float>(width) - 40.0f * u, 860.0f * u);
  const float h = std::min(static_cast<float>(height) - 40.0f * u, 440.0f * u);
  return {(static_cast<float>(width) - w) * 0.5f, (static_cast<float>(height) - h) * 0.5f, w, h};
}

UiRect ErrorChoiceRect(const OverlayError& error, int choice, int width, int height) {
  const float u = Unit(width, height);
  const UiRect panel = ErrorPanelRect(width, height);
  // At least 1, so that an empty list of choices does not give a negative gap count.
  const int n = std::max(1, static_cast<int>(error.choices.size()));
  const float bw = 240.0f * u, gap = 30.0f * u, bh = 64.0f * u;
  const float row = static_cast<float>(n) * bw + static_cast<float>(n - 1) * gap;
  // Centres the whole row in the panel. At 1280x720 the panel starts at x = 210 and is 860 wide;
  // two choices take 240 + 30 + 240 = 510, so they start at 210 + 175 = 385 and at 655.
  return {panel.x + (panel.w - row) * 0.5f + static_cast<float>(choice) * (bw + gap), panel.y + panel.h - bh - 30.0f * u, bw, bh};
}

// Fills each line greedily, with columns counted in bytes. At 8 columns "open the file" becomes
// "open the" and "file", because "open the" is exactly 8 and adding "file" would make 13.
std::string WrapText(const std::string& text, std::size_t columns) {
  // The floor also keeps the cutting loop finite: with 0 columns it would take nothing off the
  // word and never end.
  columns = std::max<std::size_t>(columns, 8);
  std::string out, line;
  // The line break goes before a line, and only once `out` holds text. Blank lines inside the
  // message are therefore kept, while those at its very start vanish.
  auto flush = [&] {
    if (!out.empty()) out += '\n';
    out += line;
    line.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    // A word longer than a line (a file path) is cut where it must be.
    while (word.size() > columns) {
      // Writes out the words already waiting, so the cut word cannot overtake them. A 20-byte word
      // at 8 columns gives two full lines and a 4-byte rest, which can share its line with the
      // words after it.
      if (!line.empty()) flush();
      line = word.substr(0, columns);
      word = word.substr(columns);
      flush();
    }
    if (!line.empty() && line.size() + 1 + word.size() > columns) flush();
    if (!line.empty()) line += ' ';
    line += word;
    if (end < text.size() && text[end] == '\n') flush();
    i = end + 1;
  }
  // Writes the last unfinished line. A message ending in a line break has nothing waiting here, so
  // it gains no blank line at the end.
  if (!line.empty() || out.empty()) flush();
  return out;
}

// Each kind of overlay has its own band of layers: banners from 0, the interstitial from 10, the
// chooser from 20 and the error from 30, each using four. An addition to one kind must stay within
// its ten to remain under the next.
void DrawOverlays(const OverlayState& state, int width, int height, UiDrawList& list, int layer) {
  const float u = Unit(width, height);
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // Banners: a plain test creative, unmistakably an advert, at the SDK's own rectangle.
  for (const OverlayBanner& b : state.banners) {
    list.AddQuad(b.rect, {0.15f, 0.15f, 0.18f, 1.0f}, 0.0f, layer);
    // Inset by 2 pixels on each side, so the darker quad beneath shows as a border. Banner
    // rectangles arrive in window pixels, so nothing here is scaled by u.
    UiQuad& face = list.AddQuad({b.rect.x + 2, b.rect.y + 2, b.rect.w - 4, b.rect.h - 4}, {0.98f, 0.98f, 0.96f, 1.0f}, 0.0f, layer + 1);
    face.colourBottom = {0.88f, 0.90f, 0.93f, 1.0f};
    list.AddQuad({b.rect.x + 2, b.rect.y + 2, 26.0f, 14.0f}, {0.95f, 0.72f, 0.1f, 1.0f}, 0.0f, layer + 2);
    list.AddText("Ad", b.rect.x + 15.0f, b.rect.y + 2.0f, 11.0f, {0.1f, 0.1f, 0.1f, 1.0f}, TextAlign::Centre, true, layer + 3);
    // Follows the banner's height within limits: 50 pixels high gives 17, while 100 would give 34
    // and is held at 28.
    const float size = std::clamp(b.rect.h * 0.34f, 10.0f, 28.0f);
    list.AddText(b.label, b.rect.x + b.rect.w * 0.5f, b.rect.y + (b.rect.h - size * 1.2f) * 0.5f, size,
                 {0.12f, 0.2f, 0.45f, 1.0f}, TextAlign::Centre, true, layer + 3);
  }
  if (state.interstitial) {
    UiQuad& bg = list.AddQuad({0, 0, W, H}, {0.16f, 0.2f, 0.32f, 1.0f}, 0.0f, layer + 10);
    bg.colourBottom = {0.05f, 0.06f, 0.1f, 1.0f};
    const UiRect card{W * 0.5f - 360 * u, H * 0.5f - 200 * u, 720 * u, 400 * u};
    UiQuad& c = list.AddQuad(card, {0.97f, 0.97f, 0.95f, 1.0f}, 18 * u, layer + 11);
    c.colourBottom = {0.86f, 0.88f, 0.92f, 1.0f};
    list.AddText(state.interstitialLabel.empty() ? "Test Ad Interstitial" : state.interstitialLabel, W * 0.5f,
                 card.y + 120 * u, 44 * u, {0.12f, 0.2f, 0.45f, 1.0f}, TextAlign::Centre, true, layer + 12);
    list.AddText("This is a test advert. Click it to open the advertiser,\nor close it to return to the game.",
                 W * 0.5f, card.y + 210 * u, 22 * u, {0.25f, 0.27f, 0.3f, 1.0f}, TextAlign::Centre, false, layer + 12);
    list.AddQuad({card.x, card.y, 64 * u, 30 * u}, {0.95f, 0.72f, 0.1f, 1.0f}, 8 * u, layer + 12);
    list.AddText("Ad", card.x + 32 * u, card.y + 3 * u, 20 * u, {0.1f, 0.1f, 0.1f, 1.0f}, TextAlign::Centre, true, layer + 13);
    const UiRect close = InterstitialCloseRect(width, height);
    list.AddQuad(close, {0.0f, 0.0f, 0.0f, 0.75f}, close.w * 0.5f, layer + 12);
    list.AddText("X", close.x + close.w * 0.5f, close.y + close.h * 0.18f, close.h * 0.55f, {1, 1, 1, 1}, TextAlign::Centre, true,
                 layer + 13);
  }
  if (state.chooser) {
    const OverlayChooser& ch = *state.chooser;
    list.AddQuad({0, 0, W, H}, {0, 0, 0, 0.5f}, 0.0f, layer + 20);
    const UiRect sheet = ChooserSheetRect(ch, width, height);
    // Drawn 24 units taller than the rectangle used for clicks. The sheet ends at the bottom of
    // the screen, so the extra pushes its lower rounded corners out of view.
    list.AddQuad({sheet.x, sheet.y, sheet.w, sheet.h + 24 * u}, {0.96f, 0.96f, 0.97f, 1.0f}, 22 * u, layer + 21);
    list.AddQuad({sheet.x + sheet.w * 0.5f - 30 * u, sheet.y + 10 * u, 60 * u, 6 * u}, {0.7f, 0.7f, 0.72f, 1.0f}, 3 * u, layer + 22);
    list.AddText(ch.title, sheet.x + 28 * u, sheet.y + 32 * u, 30 * u, {0.1f, 0.1f, 0.12f, 1.0f}, TextAlign::Left, true, layer + 22);
    for (int i = 0; i < static_cast<int>(ch.targets.size()); ++i) {
      const UiRect r = ChooserTargetRect(ch, i, width, height);
      list.AddQuad(r, {0.88f, 0.9f, 0.93f, 1.0f}, 12 * u, layer + 22);
      list.AddQuad({r.x + 12 * u, r.y + 12 * u, r.h - 24 * u, r.h - 24 * u}, {0.2f, 0.45f, 0.8f, 1.0f}, (r.h - 24 * u) * 0.5f,
                   layer + 23);
      list.AddText(ch.targets[static_cast<std::size_t>(i)], r.x + r.h + 8 * u, r.y + r.h * 0.5f - 14 * u, 24 * u,
                   {0.1f, 0.1f, 0.12f, 1.0f}, TextAlign::Left, false, layer + 23);
    }
  }
  if (state.error) {
    // Above the chooser and the interstitial too: the game cannot go on until it is answered.
    const OverlayError& err = *state.error;
    list.AddQuad({0, 0, W, H}, {0.0f, 0.0f, 0.0f, 0.72f}, 0.0f, layer + 30);
    const UiRect p = ErrorPanelRect(width, height);
    list.AddQuad(p, {0.12f, 0.13f, 0.15f, 0.98f}, 18 * u, layer + 31);
    list.AddQuad({p.x, p.y, p.w, 8 * u}, {0.85f, 0.25f, 0.2f, 1.0f}, 4 * u, layer + 32);
    list.AddText(err.title, p.x + p.w * 0.5f, p.y + 36 * u, 34 * u, {1, 1, 1, 1}, TextAlign::Centre, true, layer + 32);
    const float size = 19 * u;
    // Estimates how many letters fit between margins of 40 units, taking 0.55 of the text size as
    // the average width. An 860-wide panel at scale 1 gives 780 / 10.45, cut down to 74 columns.
    const auto columns = static_cast<std::size_t>((p.w - 80 * u) / (0.55f * size));
    list.AddText(WrapText(err.message, columns), p.x + p.w * 0.5f, p.y + 100 * u, size, {0.86f, 0.88f, 0.9f, 1.0f},
                 TextAlign::Centre, false, layer + 32);
    for (int i = 0; i < static_cast<int>(err.choices.size()); ++i) {
      const UiRect r = ErrorChoiceRect(err, i, width, height);
      const bool first = i == 0;
      list.AddQuad(r, first ? glm::vec4{0.95f, 0.72f, 0.1f, 1.0f} : glm::vec4{0.35f, 0.37f, 0.4f, 1.0f}, 12 * u, layer + 32);
      list.AddText(err.choices[static_cast<std::size_t>(i)], r.x + r.w * 0.5f, r.y + r.h * 0.5f - 15 * u, 26 * u,
                   first ? glm::vec4{0.1f, 0.1f, 0.1f, 1.0f} : glm::vec4{1, 1, 1, 1}, TextAlign::Centre, true, layer + 33);
    }
  }
}

// Tests from the topmost overlay down and returns at the first one that is up, so a click on the
// chooser cannot reach an interstitial or banner beneath it.
OverlayHit HitOverlays(const OverlayState& state, int width, int height, float x, float y) {
  using K = OverlayHit::Kind;
  if (state.error) {
    for (int i = 0; i < static_cast<int>(state.error->choices.size()); ++i)
      if (Contains(ErrorChoiceRect(*state.error, i, width, height), x, y)) return {K::ErrorChoice, i};
    return {K::None, -1};  // the panel covers the game: nothing else takes the click
  }
  if (state.chooser) {
    for (int i = 0; i < static_cast<int>(state.chooser->targets.size()); ++i)
      if (Contains(ChooserTargetRect(*state.chooser, i, width, height), x, y)) return {K::ChooserTarget, i};
    // Tested after the targets, which lie inside the sheet and would otherwise be hidden by it.
    // None here differs from ChooserOutside: RouteOverlayClick swallows the click without
    // dismissing the chooser.
    if (Contains(ChooserSheetRect(*state.chooser, width, height), x, y)) return {K::None, -1};
    return {K::ChooserOutside, -1};
  }
  if (state.interstitial) {
    if (Contains(InterstitialCloseRect(width, height), x, y)) return {K::InterstitialClose, -1};
    return {K::Interstitial, -1};
  }
  // Runs from the last banner to the first, so where two overlap the later one in the list gets
  // the click.
  for (int i = static_cast<int>(state.banners.size()) - 1; i >= 0; --i)
    if (Contains(state.banners[static_cast<std::size_t>(i)].rect, x, y)) return {K::Banner, i};
  return {};
}

}  // namespace bw::render
