// Tests of InterstitialAd through the SDK: the load, show, click and close cycle, IsLoaded
// meaning exactly "Show will display", one interstitial at a time, and reloading from a
// handler on the SDK thread.
#include "platform/ads/InterstitialAd.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AdsTestFixture.h"
#include "platform/ads/AdsStats.h"
#include "platform/ads/MobileAds.h"

namespace bw::ads::testing {
namespace {

// An interstitial goes from empty to loaded to shown and back to empty. LoadAd and half a second
// of clock make it ready, Show spends the ad and takes the one place on screen, and
// CloseInterstitial frees that place. Clicking and closing act on whichever interstitial is up,
// not on a given object, and return false when there is none.
TEST_F(AdsTest, InterstitialLoadsShowsOnceAndRaisesClickAndClose) {
  InterstitialAd ad(kInterstitialUnit);
  EventRecorder recorder;
  recorder.Listen(ad.OnAdLoaded, "loaded");
  recorder.Listen(ad.OnAdLeftApplication, "left");
  recorder.Listen(ad.OnAdClosed, "closed");

  ad.Show();  // nothing loaded: nothing happens
  EXPECT_FALSE(AdsStats::InterstitialShown());
  ad.LoadAd(Request());
  // Requested at 0.0, the ad is due at 0.5, so 0.4 is too early.
  MobileAds::AdvanceClock(0.4);
  EXPECT_FALSE(ad.IsLoaded());
  MobileAds::AdvanceClock(0.5);
  EXPECT_TRUE(ad.IsLoaded());

  ad.Show();
  EXPECT_TRUE(AdsStats::InterstitialShown());
  EXPECT_FALSE(ad.IsLoaded());  // the ad is used up once shown
  const AdsScreen screen = MobileAds::Visible(1280, 720);
  EXPECT_TRUE(screen.interstitialShown);
  EXPECT_EQ(screen.interstitialUnit, kInterstitialUnit);
  EXPECT_EQ(screen.interstitialLabel, "Test Ad Interstitial");

  EXPECT_TRUE(MobileAds::ClickInterstitial());
  EXPECT_TRUE(AdsStats::InterstitialShown());  // still up behind the browser
  EXPECT_TRUE(MobileAds::CloseInterstitial());
  EXPECT_FALSE(AdsStats::InterstitialShown());
  EXPECT_FALSE(MobileAds::CloseInterstitial());
  EXPECT_FALSE(MobileAds::ClickInterstitial());
  ad.Show();  // not reloaded: stays off screen
  EXPECT_FALSE(AdsStats::InterstitialShown());

  // The exact list also proves that the refused close and click, and the Show calls without an ad,
  // raised nothing.
  EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"loaded", "left", "closed"}));
  for (const auto& e : recorder.Events()) {
    EXPECT_EQ(e.sender, &ad);
    EXPECT_TRUE(RaisedOffTheCallersThread(e));
  }
}

TEST_F(AdsTest, OnlyOneInterstitialIsOnScreenAndIsLoadedSaysSo) {
  InterstitialAd first(kInterstitialUnit);
  InterstitialAd second("second-unit");
  first.LoadAd(Request());
  second.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);
  ASSERT_TRUE(first.IsLoaded());
  ASSERT_TRUE(second.IsLoaded());

  first.Show();
  EXPECT_FALSE(second.IsLoaded());  // Show would not display now
  second.Show();
  EXPECT_EQ(MobileAds::Visible(1280, 720).interstitialUnit, kInterstitialUnit);

  MobileAds::CloseInterstitial();
  // The refused Show did not use up the second ad, so it is ready again as soon as the screen is
  // free, without another request.
  EXPECT_TRUE(second.IsLoaded());
  second.Show();
  EXPECT_EQ(MobileAds::Visible(1280, 720).interstitialUnit, "second-unit");
}

TEST_F(AdsTest, ClosedHandlerCanLoadTheNextInterstitial) {
  InterstitialAd ad(kInterstitialUnit);
  // This runs on the SDK thread while the close is being handled. Loading is allowed there because
  // it does not wait for that thread.
  ad.OnAdClosed.Add({&ad, "HandleAdClosed"}, [&](const void*, const AdEventArgs&) { ad.LoadAd(Request()); });
  ad.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);
  ad.Show();
  // Moving the clock before closing gives the reload its own stamp of 2.0, so its ad is due at
  // 2.5.
  MobileAds::AdvanceClock(2.0);
  MobileAds::CloseInterstitial();
  EXPECT_FALSE(ad.IsLoaded());
  MobileAds::AdvanceClock(2.5);
  EXPECT_TRUE(ad.IsLoaded());
  const auto requests = MobileAds::Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_DOUBLE_EQ(requests[1].time, 2.0);
  EXPECT_EQ(requests[1].kind, AdKind::Interstitial);
}

TEST_F(AdsTest, DestroyingAShownInterstitialTakesItOffWithoutClosedEvent) {
  auto ad = std::make_unique<InterstitialAd>(kInterstitialUnit);
  EventRecorder recorder;
  recorder.Listen(ad->OnAdClosed, "closed");
  ad->LoadAd(Request());
  MobileAds::AdvanceClock(1.0);
  ad->Show();
  // Destroying the object frees the screen, which is why the close that follows finds nothing to
  // act on.
  ad.reset();
  EXPECT_FALSE(AdsStats::InterstitialShown());
  EXPECT_FALSE(MobileAds::CloseInterstitial());
  EXPECT_TRUE(recorder.Events().empty());
}

}  // namespace
}  // namespace bw::ads::testing
