// The hunt's screens with an ad manager but no level reporter, a combination no scene gives:
// the ads are online and loaded, so any advert the hunt asked for would really be on screen.
// A failure loses its adverts with its report; a completion keeps both its stored values and
// its adverts. Depends on: HuntFixture, the ads stand-in's clock and stats.
#include <string>
#include <vector>

#include "hunt/HuntFixture.h"
#include "platform/ads/AdsStats.h"

namespace bw::test {
namespace {

using Calls = std::vector<std::string>;
const Calls kLateTime = {"ShowSmallAdmobBannerTL", "ShowSmallAdmobBannerTR", "ShowLargeAdmobBannerBottomRight",
                         "ShowSmallAdmobBannerBL", "ShowInterstitial"};

class HuntAdvertsNoReporterTest : public HuntFixture {
 protected:
  void SetUp() override {
    HuntFixture::SetUp();
    ads::AdNetworkSettings net;
    net.loadLatencySeconds = 0.1;
    ads::MobileAds::ResetForTesting(net);
    // The app moves the SDK's clock once a frame; without it no ad would ever arrive.
    engine_->AddSystem(SystemPhase::Input, [this] { ads::MobileAds::AdvanceClock(engine_->time().unscaledTime()); });
    hooks().online = true;
    AddAdManager();
    Advance(0.5);
    AdCalls();
  }

  Ads_Manager& ads() { return *Ads_Manager::Instance; }
  static bool Shown(const ads::BannerView* v) { return v && ads::AdsStats::StateOf(*v) == ads::BannerDisplay::Shown; }
  bool AnyAdvertShown() {
    Ads_Manager& m = ads();
    for (const char* slot : {"smallbannerView", "smallbannerViewTC", "levelBannerView", "largebannerView",
                                    "largebannerViewBottomRight", "largebannerViewTL"}) {
      if (Shown(m.ViewNamed(slot))) return true;
    }
    return ads::AdsStats::InterstitialShown();
  }
};

TEST_F(HuntAdvertsNoReporterTest, FailureShowsTheWholeScreenAndNoAdvertFollows) {
  ASSERT_FALSE(ANALYTICS::instance.alive());
  ASSERT_TRUE(ads().LargeBannerOnceLoadedBottomRight);
  LoadHunt(6, 0);
  gm().StartHunt();
  AdCalls();
  gm().LvlFail();
  Advance(3.05);
  EXPECT_TRUE(gm().failpanel->activeInHierarchy());
  EXPECT_TRUE(gm().failSound->activeInHierarchy());
  EXPECT_TRUE(gm().LvlNumber->activeInHierarchy());
  EXPECT_FALSE(gm().FPSPlayer->activeInHierarchy());
  EXPECT_FALSE(gm().FPSCamera->activeInHierarchy());
  EXPECT_FALSE(sway().enabled());
  Advance(2);
  EXPECT_TRUE(AdCalls().empty());
  EXPECT_FALSE(AnyAdvertShown());
  // The failed screen's buttons still work: restart makes its own two calls and reloads.
  gm().OnRestartClick();
  EXPECT_EQ(AdCalls(), (Calls{"HideSmallAdmobBannerBL", "ShowLargeAdmobBannerBL"}));
  Advance(6.2);
  EXPECT_FALSE(gm().failpanel->activeInHierarchy());
  EXPECT_TRUE(gm().StartPanel->activeInHierarchy());
}

TEST_F(HuntAdvertsNoReporterTest, CompletionStoresCoinsAndProgressAndStillShowsItsAdverts) {
  progress::LevelCount::totalLevel = 20;
  Settings().SetInt(progress::kCoins, 75);
  Settings().SetInt(progress::kLevelPlayed, 6);
  LoadHunt(7, 0);
  gm().StartHunt();
  AdCalls();
  gm().callComplete();
  Advance(2.2);
  EXPECT_TRUE(gm().levelCompleteMenu->activeInHierarchy());
  EXPECT_EQ(Settings().GetInt(progress::kCoins), 275);
  EXPECT_EQ(Settings().GetInt(progress::kLevelPlayed), 7);
  EXPECT_EQ(gm().TotalCoins->text, "275");
  // The adverts were scheduled before the report that failed.
  EXPECT_EQ(AdCalls(), kLateTime);
  EXPECT_TRUE(Shown(ads().largebannerViewBottomRight.get()));
  EXPECT_TRUE(ads::AdsStats::InterstitialShown());
}

}  // namespace
}  // namespace bw::test
