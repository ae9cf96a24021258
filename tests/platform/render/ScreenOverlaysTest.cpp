// ScreenOverlays: notices sit bottom centre above every overlay, stack without overlapping,
// stay on screen however long the text, read with a contrast well above 4.5:1, and take no
// clicks away from the adverts below them.
// Depends on: render ScreenOverlays, ui Notices.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ScreenOverlays.h"

namespace bw::render {
namespace {

double Luminance(const glm::vec4& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The panel blended over the worst background (white), against its text.
double WorstContrast(const glm::vec4& panel, const glm::vec4& text) {
  const glm::vec4 over{panel.r * panel.a + (1 - panel.a), panel.g * panel.a + (1 - panel.a),
                       panel.b * panel.a + (1 - panel.a), 1};
  const double a = Luminance(over), b = Luminance(text);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(ScreenOverlays, NoticesDrawBottomCentreAboveOverlaysAndReadable) {
  OverlayState overlays;
  overlays.interstitial = true;
  overlays.chooser = OverlayChooser{"Share Via", {"Mail", "Messages"}};
  UiDrawList list;
  DrawOverlays(overlays, 1280, 720, list);
  int overlayTop = 0;
  for (const UiQuad& q : list.quads) overlayTop = std::max(overlayTop, q.layer);
  for (const UiText& t : list.texts) overlayTop = std::max(overlayTop, t.layer);
  const std::size_t firstQuad = list.quads.size(), firstText = list.texts.size();

  const std::vector<Notice> notices{{"net", "You are offline", true, 0}, {"copy", "Copied", false, 3}};
  DrawNotices(notices, 1280, 720, list);
  ASSERT_EQ(list.quads.size() - firstQuad, 2u);
  ASSERT_EQ(list.texts.size() - firstText, 2u);
  const UiQuad& older = list.quads[firstQuad];
  const UiQuad& newer = list.quads[firstQuad + 1];
  for (const UiQuad* q : {&older, &newer}) {
    EXPECT_GT(q->layer, overlayTop);
    EXPECT_NEAR(q->rect.x + q->rect.w * 0.5f, 640.0f, 0.5f);  // centred
    EXPECT_GT(q->rect.y, 720.0f * 0.5f);                       // lower half
    EXPECT_GE(WorstContrast(q->colourTop, list.texts[firstText].colour), 4.5);
  }
  // The newest is lowest; the older one sits wholly above it.
  EXPECT_LE(older.rect.y + older.rect.h, newer.rect.y);
  EXPECT_EQ(list.texts[firstText + 1].text, "Copied");
  EXPECT_GT(list.texts[firstText].layer, older.layer);
}

TEST(ScreenOverlays, LongNoticeStaysInsideTheScreen) {
  const std::string text(400, 'x');
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{480, 800}, std::pair{320, 240}}) {
    const UiRect r = NoticeRect(text, 0, 1, w, h);
    EXPECT_GE(r.x, 0.0f) << w << "x" << h;
    EXPECT_LE(r.x + r.w, static_cast<float>(w)) << w << "x" << h;
    EXPECT_GE(r.y, 0.0f) << w << "x" << h;
  }
}

TEST(ScreenOverlays, NoticesRiseClearOfTheControlsBelowThem) {
  auto overlaps = [](const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  const std::vector<Notice> one{{"share", "Copied"}};
  const std::vector<Notice> two{{"link", "Opened in your browser"}, {"share", "Copied"}};
  const UiRect usual = NoticeRect("Copied", 0, 1, 1280, 720);
  // A Buy button right where the notice band sits, and a second row of controls above it.
  const UiRect buy{usual.x - 40, usual.y - 10, usual.w + 80, usual.h + 20};
  const UiRect row{300, buy.y - 90, 680, 70};
  for (const auto& notices : {one, two}) {
    for (const std::vector<UiRect>& controls : {std::vector<UiRect>{buy}, std::vector<UiRect>{buy, row}}) {
      const float lift = NoticeLift(notices, 1280, 720, controls);
      EXPECT_GT(lift, 0.0f);
      for (int i = 0; i < static_cast<int>(notices.size()); ++i) {
        const UiRect r = NoticeRect(notices[i].text, i, static_cast<int>(notices.size()), 1280, 720, {}, lift);
        EXPECT_GE(r.y, 0.0f);
        for (const UiRect& c : controls) EXPECT_FALSE(overlaps(r, c)) << notices[i].text << " lies over a control";
      }
    }
  }
  // Controls elsewhere leave the band where it was; with no clear place the notice still shows.
  EXPECT_EQ(NoticeLift(one, 1280, 720, {{20, 20, 160, 60}}), 0.0f);
  EXPECT_EQ(NoticeLift(one, 1280, 720, {{0, 0, 1280, 720}}), 0.0f);
}

TEST(ScreenOverlays, NoticesTakeNoClicks) {
  OverlayState overlays;
  const UiRect notice = NoticeRect("Copied", 0, 1, 1280, 720);
  overlays.banners.push_back({{notice.x - 10, notice.y - 10, notice.w + 20, notice.h + 20}, "Banner"});
  // The click lands on the banner under the notice: the hit test knows nothing of notices.
  const OverlayHit hit = HitOverlays(overlays, 1280, 720, notice.x + notice.w * 0.5f, notice.y + notice.h * 0.5f);
  EXPECT_EQ(hit.kind, OverlayHit::Kind::Banner);
}

}  // namespace
}  // namespace bw::render
