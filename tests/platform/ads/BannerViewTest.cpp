// Tests of BannerView through the SDK: when ads arrive and on which thread, what the player
// sees after each sequence of calls, destroyed views, the simulated network's settings and
// clock errors.
#include "platform/ads/BannerView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "AdsTestFixture.h"
#include "platform/ads/AdsStats.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/TestUnits.h"

namespace bw::ads::testing {
namespace {

// The tests drive a simulated SDK by hand. LoadAd records a request stamped with the current
// clock, and AdvanceClock, which takes an absolute time and not a step, delivers the ads due by
// then; their handlers have finished when it returns, so results can be read at once. With the
// default settings an ad takes half a second. What the player would see comes from Visible and
// AdsStats, and what was asked for comes from Requests. The fixture has already initialised the
// SDK, so a test that resets it must initialise it again before loading.
TEST_F(AdsTest, LoadedArrivesOnTheSdkThreadWhenTheClockReachesTheLatency) {
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::BottomLeft);
  EventRecorder recorder;
  recorder.Listen(banner.OnAdLoaded, "loaded");
  MobileAds::AdvanceClock(1.0);
  banner.LoadAd(Request());

  // The request was made at 1.0, so its ad is due at 1.5 and 1.49 is just too early.
  MobileAds::AdvanceClock(1.49);
  EXPECT_TRUE(recorder.Events().empty());
  // A live view without an ad counts as Hidden; None is kept for views that are destroyed or cut
  // off by a reset.
  EXPECT_EQ(AdsStats::StateOf(banner), BannerDisplay::Hidden);
  EXPECT_TRUE(MobileAds::Visible(1280, 720).banners.empty());

  MobileAds::AdvanceClock(1.5);
  const auto events = recorder.Events();
  ASSERT_EQ(events.size(), 1u);
  // The sender is the address of the view itself, which lets one handler serve several views.
  EXPECT_EQ(events[0].sender, &banner);
  EXPECT_EQ(events[0].unitId, kBannerUnit);
  EXPECT_TRUE(RaisedOffTheCallersThread(events[0]));
  EXPECT_EQ(AdsStats::StateOf(banner), BannerDisplay::Shown);

  const AdsScreen screen = MobileAds::Visible(1280, 720);
  ASSERT_EQ(screen.banners.size(), 1u);
  EXPECT_EQ(screen.banners[0].unitId, kBannerUnit);
  // The top edge is 720 - 50 = 670.
  EXPECT_EQ(screen.banners[0].rect, (PixelRect{0, 670, 320, 50}));
  EXPECT_EQ(screen.banners[0].label, "Test Ad 320x50");
  EXPECT_FALSE(screen.interstitialShown);
}

TEST_F(AdsTest, VisibleListsShownBannersInCreationOrderWithTheirOwnLabels) {
  BannerView strip(kBannerUnit, AdSize::Banner, AdPosition::Top);
  BannerView box("box-unit", AdSize::MediumRectangle, AdPosition::TopRight);
  // The second view loads first, so a list ordered by request would come out reversed and fail
  // below.
  box.LoadAd(Request());
  strip.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);
  const AdsScreen screen = MobileAds::Visible(1000, 800);
  ASSERT_EQ(screen.banners.size(), 2u);
  EXPECT_EQ(screen.banners[0].label, "Test Ad 320x50");
  EXPECT_EQ(screen.banners[1].label, "Test Ad 300x250");
  EXPECT_EQ(screen.banners[1].rect, (PixelRect{700, 0, 300, 250}));
}

// Each letter is one call: L load, A advance the clock by a second, H hide, S show, D destroy.
struct VisibilityCase {
  // In "LAHLA" the first ad arrives on the way to 1.0, Hide follows, and a second load made at 1.0
  // arrives before 2.0. That gives two events and two requests, with the view still Hidden.
  const char* calls;
  BannerDisplay expected;
  // Counts arrivals, not displays: "LHA" has one although the banner stays hidden.
  int loadedEvents;
  // A request counts from the moment it is made, so "LDA" has one without any arrival. In "LADSLA"
  // the second load comes after Destroy and adds none.
  int requests;
};

TEST_F(AdsTest, BannerVisibilityFollowsShowHideAndDestroyInAnyOrder) {
  const VisibilityCase cases[] = {
      {"LA", BannerDisplay::Shown, 1, 1},
      {"S", BannerDisplay::Hidden, 0, 0},          // nothing to show before an ad arrives
      {"LHA", BannerDisplay::Hidden, 1, 1},        // hidden while loading stays hidden
      {"HLAS", BannerDisplay::Shown, 1, 1},
      {"LAH", BannerDisplay::Hidden, 1, 1},
      {"LAHLA", BannerDisplay::Hidden, 2, 2},      // a refresh does not undo Hide
      {"LAHSH", BannerDisplay::Hidden, 1, 1},
      {"LDA", BannerDisplay::None, 0, 1},          // destroy cancels the ad in flight
      {"LADSLA", BannerDisplay::None, 1, 1},       // destroyed views ignore later calls
  };
  double now = 0.0;
  for (const auto& c : cases) {
    // A fresh SDK per row puts the clock back to zero and clears the request counts, so `now` has
    // to restart with it.
    MobileAds::ResetForTesting(AdNetworkSettings{});
    MobileAds::Initialize(kAppId);
    now = 0.0;
    BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
    EventRecorder recorder;
    recorder.Listen(banner.OnAdLoaded, "loaded");
    for (const char* p = c.calls; *p; ++p) {
      switch (*p) {
        case 'L': banner.LoadAd(Request()); break;
        // The running total is needed because the clock takes absolute times. One second is longer
        // than the latency, so each A delivers whatever is in flight.
        case 'A': MobileAds::AdvanceClock(now += 1.0); break;
        case 'H': banner.Hide(); break;
        case 'S': banner.Show(); break;
        case 'D': banner.Destroy(); break;
      }
    }
    EXPECT_EQ(AdsStats::StateOf(banner), c.expected) << c.calls;
    // Hidden and None both give an empty list here; only the state above tells them apart.
    EXPECT_EQ(MobileAds::Visible(1280, 720).banners.size(), c.expected == BannerDisplay::Shown ? 1u : 0u)
        << c.calls;
    EXPECT_EQ(static_cast<int>(recorder.Events().size()), c.loadedEvents) << c.calls;
    EXPECT_EQ(static_cast<int>(AdsStats::RequestCount(kBannerUnit)), c.requests) << c.calls;
  }
}

TEST_F(AdsTest, NewerRequestReplacesTheOneInFlight) {
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  EventRecorder recorder;
  recorder.Listen(banner.OnAdLoaded, "loaded");
  banner.LoadAd(Request());
  MobileAds::AdvanceClock(0.3);
  banner.LoadAd(Request());
  MobileAds::AdvanceClock(0.6);  // the first request's ad would have arrived at 0.5
  EXPECT_TRUE(recorder.Events().empty());
  // The second request was made at 0.3 and is due at 0.8. A single event by then shows that the
  // first ad was dropped, not merely delayed.
  MobileAds::AdvanceClock(0.8);
  EXPECT_EQ(recorder.Events().size(), 1u);

  // The replaced request stays in the log, since it was sent.
  const auto requests = MobileAds::Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_DOUBLE_EQ(requests[0].time, 0.0);
  EXPECT_DOUBLE_EQ(requests[1].time, 0.3);
  EXPECT_EQ(requests[1].kind, AdKind::Banner);
}

TEST_F(AdsTest, WithoutFillRequestsAreRecordedButNoAdArrives) {
  // New settings apply to the running SDK, so no reset or second Initialize is needed here.
  MobileAds::SetNetworkSettings(AdNetworkSettings{.fill = false});
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  EventRecorder recorder;
  recorder.Listen(banner.OnAdLoaded, "loaded");
  banner.LoadAd(Request());
  // An hour is far beyond the latency, so silence means no ad and not a late one.
  MobileAds::AdvanceClock(3600.0);
  EXPECT_TRUE(recorder.Events().empty());
  EXPECT_EQ(AdsStats::StateOf(banner), BannerDisplay::Hidden);
  EXPECT_EQ(AdsStats::RequestCount(kBannerUnit), 1u);
}

TEST_F(AdsTest, TestUnitSwitchSendsEveryRequestToThePublishedTestUnits) {
  MobileAds::ResetForTesting(AdNetworkSettings{.useTestUnits = true});
  MobileAds::Initialize(kAppId);
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  InterstitialAd interstitial(kInterstitialUnit);
  banner.LoadAd(Request());
  interstitial.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);

  EXPECT_EQ(AdsStats::RequestCount(TestUnits::kBanner), 1u);
  EXPECT_EQ(AdsStats::RequestCount(TestUnits::kInterstitial), 1u);
  // Requests are counted under the unit they were really sent to, so the units given to the
  // constructors stay at zero.
  EXPECT_EQ(AdsStats::RequestCount(kBannerUnit), 0u);
  EXPECT_EQ(AdsStats::RequestCount(kInterstitialUnit), 0u);
  EXPECT_EQ(MobileAds::Visible(1280, 720).banners.at(0).unitId, TestUnits::kBanner);
  // Spelling the ids out makes a changed constant fail here, and std::string compares the text
  // instead of the pointers.
  EXPECT_EQ(std::string(TestUnits::kBanner), "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(std::string(TestUnits::kInterstitial), "ca-app-pub-3940256099942544/1033173712");
}

TEST_F(AdsTest, ClickingAShownBannerLeavesTheAppButAHiddenOneCannotBeClicked) {
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  EventRecorder recorder;
  recorder.Listen(banner.OnAdLeftApplication, "left");
  EXPECT_FALSE(MobileAds::Click(banner));  // no ad yet
  banner.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);
  banner.Hide();
  EXPECT_FALSE(MobileAds::Click(banner));
  // Show brings back the ad that already arrived; no new load is needed.
  banner.Show();
  EXPECT_TRUE(MobileAds::Click(banner));

  const auto events = recorder.Events();
  // The two refused clicks raised nothing.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].sender, &banner);
  EXPECT_TRUE(RaisedOffTheCallersThread(events[0]));
}

TEST_F(AdsTest, ClockAndLoadMisuseThrowsClearErrors) {
  MobileAds::AdvanceClock(2.0);
  EXPECT_THROW(MobileAds::AdvanceClock(1.0), std::invalid_argument);
  // NaN compares false with every number, so a simple "earlier than now" test would let it
  // through.
  EXPECT_THROW(MobileAds::AdvanceClock(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
  // Refused times leave the clock where it was.
  EXPECT_DOUBLE_EQ(MobileAds::Now(), 2.0);
  EXPECT_THROW(MobileAds::SetNetworkSettings(AdNetworkSettings{.loadLatencySeconds = -1.0}),
               std::invalid_argument);
  EXPECT_THROW(MobileAds::Initialize(""), std::invalid_argument);
  EXPECT_THROW(BannerView("", AdSize::Banner, AdPosition::Top), std::invalid_argument);

  // After a reset without Initialize, a view can still be built, but loading throws and records no
  // request.
  MobileAds::ResetForTesting(AdNetworkSettings{});
  BannerView early(kBannerUnit, AdSize::Banner, AdPosition::Top);
  EXPECT_THROW(early.LoadAd(Request()), std::logic_error);
  EXPECT_TRUE(MobileAds::Requests().empty());
}

TEST_F(AdsTest, AFaultyHandlerDoesNotStopOtherViewsAndItsErrorReachesTheCaller) {
  BannerView faulty(kBannerUnit, AdSize::Banner, AdPosition::TopLeft);
  BannerView healthy("other-unit", AdSize::Banner, AdPosition::TopRight);
  // A null owner is accepted in a handler key.
  faulty.OnAdLoaded.Add({nullptr, "Throws"}, [](const void*, const AdEventArgs&) {
    throw std::runtime_error("handler fault");
  });
  EventRecorder recorder;
  recorder.Listen(healthy.OnAdLoaded, "loaded");
  faulty.LoadAd(Request());
  healthy.LoadAd(Request());
  // The handler's exception comes out of AdvanceClock on the calling thread, but only after the
  // other due ad was delivered and the clock had reached 1.0.
  EXPECT_THROW(MobileAds::AdvanceClock(1.0), std::runtime_error);
  EXPECT_EQ(recorder.Events().size(), 1u);
  // The banner is shown even though its own handler threw.
  EXPECT_EQ(AdsStats::StateOf(faulty), BannerDisplay::Shown);
  EXPECT_DOUBLE_EQ(MobileAds::Now(), 1.0);
}

TEST_F(AdsTest, HandlersMayLoadButNotWaitOnTheSdkThread) {
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  int loads = 0;
  banner.OnAdLoaded.Add({nullptr, "Refresh"}, [&](const void*, const AdEventArgs&) {
    // The first arrival, at 0.5, requests again, and that ad is due at 1.0. The second arrival
    // tries to move the clock from inside a handler, which is refused with a logic_error that
    // surfaces from the outer AdvanceClock(1.0).
    if (++loads == 1) banner.LoadAd(Request());      // fine: no waiting involved
    else MobileAds::AdvanceClock(100.0);             // would wait for itself
  });
  banner.LoadAd(Request());
  MobileAds::AdvanceClock(0.5);
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(MobileAds::Requests().size(), 2u);
  EXPECT_DOUBLE_EQ(MobileAds::Requests()[1].time, 0.5);  // stamped at the arrival time
  EXPECT_THROW(MobileAds::AdvanceClock(1.0), std::logic_error);
  EXPECT_EQ(loads, 2);
}

TEST_F(AdsTest, ResetLeavesEarlierViewsInert) {
  // Held by pointer so that the view can be destroyed at a chosen moment, while the newly started
  // SDK is running.
  auto banner = std::make_unique<BannerView>(kBannerUnit, AdSize::Banner, AdPosition::Top);
  EventRecorder recorder;
  recorder.Listen(banner->OnAdLoaded, "loaded");
  banner->LoadAd(Request());
  MobileAds::ResetForTesting(AdNetworkSettings{});
  MobileAds::Initialize(kAppId);
  // A view from before the reset ignores this load without throwing, although the SDK is
  // initialised again. It must not show up in the new request log.
  banner->LoadAd(Request());
  banner->Show();
  MobileAds::AdvanceClock(5.0);
  EXPECT_TRUE(recorder.Events().empty());
  EXPECT_TRUE(MobileAds::Requests().empty());
  EXPECT_EQ(AdsStats::StateOf(*banner), BannerDisplay::None);
  banner.reset();  // destroying an inert view is harmless
}

TEST_F(AdsTest, ShutdownJoinsTheThreadAndInitializeStartsAgain) {
  MobileAds::Shutdown();
  EXPECT_FALSE(MobileAds::IsInitialized());
  // Initialize alone is enough after Shutdown. The event arriving off the caller's thread shows
  // that a new SDK thread is running, where the build has one.
  MobileAds::Initialize(kAppId);
  BannerView banner(kBannerUnit, AdSize::Banner, AdPosition::Top);
  EventRecorder recorder;
  recorder.Listen(banner.OnAdLoaded, "loaded");
  banner.LoadAd(Request());
  MobileAds::AdvanceClock(1.0);
  ASSERT_EQ(recorder.Events().size(), 1u);
  EXPECT_TRUE(RaisedOffTheCallersThread(recorder.Events()[0]));
}

}  // namespace
}  // namespace bw::ads::testing
