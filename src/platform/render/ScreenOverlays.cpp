// ScreenOverlays: test adverts, the share sheet and notices. Depends on: UiDrawList, ui Notices.
#include "platform/render/ScreenOverlays.h"

#include <algorithm>

namespace bw::render {

namespace {

bool Contains(const UiRect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

float Unit(int width, int height) { return std::max(0.5f, std::min(width / 1280.0f, height / 720.0f)); }

constexpr float kNoticeText = 24.0f;  // at 1280x720; scaled with the screen like the rest

float NoticeTextWidth(const std::string& text, float size, const MeasureTextFn& measure) {
  // Without a font (headless), a generous average glyph width keeps the panel around the text.
  return measure ? measure(text, size) : 0.56f * size * static_cast<float>(text.size());
}

}  // namespace

UiRect NoticeRect(const std::string& text, int index, int count, int width, int height, const MeasureTextFn& measure) {
  const float u = Unit(width, height);
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  const float size = kNoticeText * u, padX = 20.0f * u, rowH = size * 1.25f + 24.0f * u, gap = 10.0f * u;
  const float w = std::min(W - 40.0f * u, NoticeTextWidth(text, size, measure) + 2.0f * padX);
  // Kept above the bottom banner slot's usual height, so a bottom advert does not sit on it.
  const float bottom = H - 110.0f * u;
  const float y = bottom - rowH - static_cast<float>(count - 1 - index) * (rowH + gap);
  return {(W - w) * 0.5f, y, w, rowH};
}

void DrawNotices(const std::vector<Notice>& notices, int width, int height, UiDrawList& list, const MeasureTextFn& measure,
                 int layer) {
  const float u = Unit(width, height);
  const int count = static_cast<int>(notices.size());
  for (int i = 0; i < count; ++i) {
    const std::string& text = notices[static_cast<std::size_t>(i)].text;
    const UiRect r = NoticeRect(text, i, count, width, height, measure);
    // Near-black panel, opaque enough that bright grass or snow behind it cannot wash it out.
    list.AddQuad(r, {0.06f, 0.07f, 0.08f, 0.94f}, 12.0f * u, layer);
    list.AddText(text, r.x + r.w * 0.5f, r.y + 12.0f * u, kNoticeText * u, {1.0f, 1.0f, 1.0f, 1.0f}, TextAlign::Centre, true,
                 layer + 1);
  }
}

UiRect InterstitialCloseRect(int width, int height) {
  const float u = Unit(width, height);
  const float s = 56.0f * u;
  return {static_cast<float>(width) - s - 20.0f * u, 20.0f * u, s, s};
}

UiRect ChooserSheetRect(const OverlayChooser& chooser, int width, int height) {
  const float u = Unit(width, height);
  const float w = std::min(static_cast<float>(width) - 40.0f * u, 560.0f * u);
  const float h = (90.0f + 70.0f * static_cast<float>(chooser.targets.size()) + 20.0f) * u;
  return {(static_cast<float>(width) - w) * 0.5f, static_cast<float>(height) - h, w, h};
}

UiRect ChooserTargetRect(const OverlayChooser& chooser, int target, int width, int height) {
  const float u = Unit(width, height);
  const UiRect sheet = ChooserSheetRect(chooser, width, height);
  return {sheet.x + 20.0f * u, sheet.y + (90.0f + 70.0f * static_cast<float>(target)) * u, sheet.w - 40.0f * u, 60.0f * u};
}

void DrawOverlays(const OverlayState& state, int width, int height, UiDrawList& list, int layer) {
  const float u = Unit(width, height);
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // Banners: a plain test creative, unmistakably an advert, at the SDK's own rectangle.
  for (const OverlayBanner& b : state.banners) {
    list.AddQuad(b.rect, {0.15f, 0.15f, 0.18f, 1.0f}, 0.0f, layer);
    UiQuad& face = list.AddQuad({b.rect.x + 2, b.rect.y + 2, b.rect.w - 4, b.rect.h - 4}, {0.98f, 0.98f, 0.96f, 1.0f}, 0.0f, layer + 1);
    face.colourBottom = {0.88f, 0.90f, 0.93f, 1.0f};
    list.AddQuad({b.rect.x + 2, b.rect.y + 2, 26.0f, 14.0f}, {0.95f, 0.72f, 0.1f, 1.0f}, 0.0f, layer + 2);
    list.AddText("Ad", b.rect.x + 15.0f, b.rect.y + 2.0f, 11.0f, {0.1f, 0.1f, 0.1f, 1.0f}, TextAlign::Centre, true, layer + 3);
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
}

OverlayHit HitOverlays(const OverlayState& state, int width, int height, float x, float y) {
  using K = OverlayHit::Kind;
  if (state.chooser) {
    for (int i = 0; i < static_cast<int>(state.chooser->targets.size()); ++i)
      if (Contains(ChooserTargetRect(*state.chooser, i, width, height), x, y)) return {K::ChooserTarget, i};
    if (Contains(ChooserSheetRect(*state.chooser, width, height), x, y)) return {K::None, -1};
    return {K::ChooserOutside, -1};
  }
  if (state.interstitial) {
    if (Contains(InterstitialCloseRect(width, height), x, y)) return {K::InterstitialClose, -1};
    return {K::Interstitial, -1};
  }
  for (int i = static_cast<int>(state.banners.size()) - 1; i >= 0; --i)
    if (Contains(state.banners[static_cast<std::size_t>(i)].rect, x, y)) return {K::Banner, i};
  return {};
}

}  // namespace bw::render
