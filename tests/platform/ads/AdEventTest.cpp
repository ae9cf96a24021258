// Tests of AdEvent: subscription by identity, unsubscription, and changes made while raising.
// Raise is private to the SDK, so events are driven through a real banner view and clicks.
#include "platform/ads/AdEvent.h"

#include <gtest/gtest.h>

#include "AdsTestFixture.h"
#include "platform/ads/BannerView.h"

namespace bw::ads::testing {
namespace {

TEST(AdEventKeys, SameOwnerAndNameIsTheSameHandler) {
  AdEvent event;
  int owner = 0, other = 0;
  event.Add({&owner, "HandleAdLoaded"}, [](const void*, const AdEventArgs&) {});
  EXPECT_THROW(event.Add({&owner, "HandleAdLoaded"}, [](const void*, const AdEventArgs&) {}),
               std::invalid_argument);
  // Same name from another object, or another name from the same object, is a new handler.
  event.Add({&other, "HandleAdLoaded"}, [](const void*, const AdEventArgs&) {});
  event.Add({&owner, "HandleAdClosed"}, [](const void*, const AdEventArgs&) {});
  EXPECT_EQ(event.HandlerCount(), 3u);

  EXPECT_TRUE(event.Remove({&owner, "HandleAdLoaded"}));
  EXPECT_FALSE(event.Remove({&owner, "HandleAdLoaded"}));
  EXPECT_FALSE(event.Contains({&owner, "HandleAdLoaded"}));
  EXPECT_TRUE(event.Contains({&other, "HandleAdLoaded"}));
  EXPECT_THROW(event.Add({&owner, "Empty"}, AdEventHandler{}), std::invalid_argument);
}

TEST_F(AdsTest, RemovedHandlerIsNotCalledAndOthersStillAre) {
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  EventRecorder kept, dropped;
  kept.Listen(banner.OnAdLeftApplication, "kept");
  dropped.Listen(banner.OnAdLeftApplication, "dropped");
  banner.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);

  ASSERT_TRUE(MobileAds::Click(banner));
  EXPECT_TRUE(banner.OnAdLeftApplication.Remove({&dropped, "dropped"}));
  ASSERT_TRUE(MobileAds::Click(banner));

  EXPECT_EQ(kept.Events().size(), 2u);
  EXPECT_EQ(dropped.Events().size(), 1u);
}

TEST_F(AdsTest, HandlerMayUnsubscribeItselfWhileBeingRaised) {
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  int calls = 0;
  const HandlerKey key{&calls, "OnceOnly"};
  banner.OnAdLeftApplication.Add(key, [&](const void*, const AdEventArgs&) {
    ++calls;
    banner.OnAdLeftApplication.Remove(key);
  });
  banner.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);
  MobileAds::Click(banner);
  MobileAds::Click(banner);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace bw::ads::testing
