// BannerView: forwards to the SDK runtime. Depends on BannerView.h and AdsRuntime.h.
#include "platform/ads/BannerView.h"

#include "platform/ads/AdsRuntime.h"

namespace bw::ads {

// Hands the view's load, visibility and destroy calls to the one AdsRuntime, identifying the view
// by the shared state that registration returned. Registration has to come first, because both
// event references bind to members of that state, which state_ keeps alive.
BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : state_(detail::AdsRuntime::Instance().Register(AdKind::Banner, std::move(adUnitId), size,
                                                     position, this)),
      OnAdLoaded(state_->onLoaded),
      OnAdLeftApplication(state_->onLeftApplication) {}

// Runs even when the caller has already called Destroy, so the runtime has to accept a repeated
// Destroy for one state.
BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& /*request*/) { detail::AdsRuntime::Instance().Load(state_); }
void BannerView::Show() { detail::AdsRuntime::Instance().SetWantVisible(state_, true); }
void BannerView::Hide() { detail::AdsRuntime::Instance().SetWantVisible(state_, false); }
void BannerView::Destroy() { detail::AdsRuntime::Instance().Destroy(state_); }

const std::string& BannerView::AdUnitId() const { return state_->unitId; }
AdSize BannerView::Size() const { return state_->size; }
AdPosition BannerView::Position() const { return state_->position; }

}  // namespace bw::ads
