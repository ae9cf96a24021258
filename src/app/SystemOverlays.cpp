// SystemOverlays: ads and share chooser state in, SDK calls out. Depends on: render overlays,
// ads MobileAds, android ShareChooser, services Ads_Manager, engine.
#include "app/SystemOverlays.h"

#ifdef __EMSCRIPTEN__
#include "app/WebHooks.h"
#endif

#include "platform/ads/MobileAds.h"
#include "platform/android/IntentNames.h"
#include "platform/android/ShareChooser.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ErrorPanel.h"
#include "platform/ui/Notices.h"
#include "services/Ads_Manager.h"

namespace bw {

namespace {
// The ad manager's banner slots, in the order a click looks for the banner it hit.
constexpr const char* kAdSlots[] = {"smallbannerView", "smallbannerViewTC", "levelBannerView",
                                    "largebannerView", "largebannerViewBottomRight", "largebannerViewTL"};
}  // namespace

SystemOverlays::SystemOverlays(Engine& engine, std::function<void()> clickSound) : engine_(engine) {
  actions_.pickTarget = [this](int target) {
    if (state_.chooser && target >= 0 && target < static_cast<int>(state_.chooser->targets.size()))
    {
      const std::string picked = state_.chooser->targets[static_cast<std::size_t>(target)];
      android::ShareChooser::Pick(picked);
      // The phone's own toast after a copy. In the browser the text has yet to reach the real
      // clipboard, which says when it has.
      if (picked == android::ShareChooser::kCopyTarget) {
#ifdef __EMSCRIPTEN__
        CopyTextInBrowser(android::ShareChooser::LastClipboardText().value_or(""));
#else
        Notices::Show("share", "Copied", 2.0);
#endif
      }
    }
  };
  actions_.dismissChooser = [] { android::ShareChooser::Dismiss(); };
  actions_.closeInterstitial = [] { ads::MobileAds::CloseInterstitial(); };
  actions_.clickInterstitial = [] { ads::MobileAds::ClickInterstitial(); };
  actions_.clickBanner = [this](int index) { ClickBanner(index); };
  actions_.clickSound = std::move(clickSound);
  actions_.chooseError = [this](int choice) {
    if (state_.error && choice >= 0 && choice < static_cast<int>(state_.error->choices.size()))
      ErrorPanel::Choose(state_.error->choices[static_cast<std::size_t>(choice)]);
  };
  android::ShareChooser::SetUrlOpener([&engine](const std::string& url) { engine.hooks().OpenURL(url); });
  // A device with its own share sheet (a phone's browser) shows that instead of the game's.
  android::ShareChooser::SetSystemSheet([&engine](const android::ChooserRecord& share) {
    return engine.hooks().ShareText(share.Extra(android::intent::kExtraSubject).value_or(""),
                                    share.Extra(android::intent::kExtraText).value_or(""));
  });
}

const render::OverlayState& SystemOverlays::Update(int width, int height) {
  width_ = width;
  height_ = height;
  state_ = {};
  const ads::AdsScreen ads = ads::MobileAds::Visible(width, height);
  for (const ads::VisibleBanner& b : ads.banners)
    state_.banners.push_back({{static_cast<float>(b.rect.x), static_cast<float>(b.rect.y), static_cast<float>(b.rect.width),
                               static_cast<float>(b.rect.height)},
                              b.label});
  state_.interstitial = ads.interstitialShown;
  state_.interstitialLabel = ads.interstitialLabel;
  if (auto ch = android::ShareChooser::Current()) state_.chooser = render::OverlayChooser{ch->title, ch->targets};
  if (ErrorPanel::Shown()) state_.error = render::OverlayError{ErrorPanel::Title(), ErrorPanel::Message(), ErrorPanel::Labels()};
  return state_;
}

bool SystemOverlays::Click(float x, float y) { return render::RouteOverlayClick(state_, width_, height_, x, y, actions_); }

render::OverlayHit SystemOverlays::HitAt(float x, float y) const { return render::HitOverlays(state_, width_, height_, x, y); }

bool SystemOverlays::Key(const std::string& key) { return render::RouteOverlayKey(state_, key, actions_); }

void SystemOverlays::ClickBanner(int index) {
  Ads_Manager* manager = engine_.FindNewest<Ads_Manager>();
  if (!manager) return;
  const ads::AdsScreen ads = ads::MobileAds::Visible(width_, height_);
  if (index < 0 || index >= static_cast<int>(ads.banners.size())) return;
  const ads::VisibleBanner& shown = ads.banners[static_cast<std::size_t>(index)];
  for (const char* slot : kAdSlots) {
    ads::BannerView* view = manager->ViewNamed(slot);
    if (view && view->Position() == shown.position && view->Size() == shown.size && ads::MobileAds::Click(*view)) return;
  }
}

}  // namespace bw
