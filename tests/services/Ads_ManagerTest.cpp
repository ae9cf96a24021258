// Tests of Ads_Manager: slot placement, show and hide rules, initialisation from the first frame
// or from the first online show, the interstitial cycle, leaving the app through an advert, the
// single-instance rule, test mode, and delivery of SDK events on the main thread.
#include "services/Ads_Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "platform/ads/TestUnits.h"
#include "ServicesFixture.h"

namespace bw::test {
namespace {

using ads::AdKind;
using ads::AdPosition;
using ads::AdSize;
using ads::BannerDisplay;
using ads::MobileAds;

struct SlotCase {
  const char* view;
  void (Ads_Manager::*show)();
  void (Ads_Manager::*hide)();
  bool Ads_Manager::*onceLoaded;
  AdSize size;
  AdPosition position;
};

// The binding the screens rely on: the names do not say where a slot sits, this table does.
const SlotCase kSlots[] = {
    {"smallbannerView", &Ads_Manager::ShowSmallAdmobBannerTL, &Ads_Manager::HideSmallAdmobBannerTL,
     &Ads_Manager::SmallBannerOnceLoaded, AdSize::Banner, AdPosition::TopLeft},
    {"smallbannerViewTC", &Ads_Manager::ShowSmallAdmobBannerTC, &Ads_Manager::HideSmallAdmobBannerTC,
     &Ads_Manager::SmallBannerTCOnceLoaded, AdSize::Banner, AdPosition::Top},
    {"levelBannerView", &Ads_Manager::ShowSmallAdmobBannerTR, &Ads_Manager::HideSmallAdmobBannerTR,
     &Ads_Manager::levelBannerOnceLaded, AdSize::Banner, AdPosition::TopRight},
    {"largebannerView", &Ads_Manager::ShowLargeAdmobBannerBL, &Ads_Manager::HideLargeAdmobBannerBL,
     &Ads_Manager::LargeBannerOnceLoaded, AdSize::MediumRectangle, AdPosition::BottomLeft},
    {"largebannerViewBottomRight", &Ads_Manager::ShowLargeAdmobBannerBottomRight,
     &Ads_Manager::HideLargeAdmobBannerBottomRight, &Ads_Manager::LargeBannerOnceLoadedBottomRight,
     AdSize::MediumRectangle, AdPosition::BottomRight},
    {"largebannerViewTL", &Ads_Manager::ShowSmallAdmobBannerBL, &Ads_Manager::HideSmallAdmobBannerBL,
     &Ads_Manager::LargeTLOnceLoaded, AdSize::Banner, AdPosition::BottomLeft},
};

size_t CountKind(AdKind kind) {
  auto r = MobileAds::Requests();
  return static_cast<size_t>(std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.kind == kind; }));
}

size_t LogLinesWith(Engine& e, const std::string& text) {
  const auto& lines = e.log().lines();
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

constexpr const char* kInterstitialLine = "interstitial asked for";

class AdsManagerTest : public ServicesFixture {};

TEST_F(AdsManagerTest, FirstFrameOnlineRequestsEverySlotInPlaceAndKeepsThemHidden) {
  Ads_Manager& m = AddManager();
  EXPECT_TRUE(hooks().screenNeverSleeps);
  EXPECT_EQ(Ads_Manager::Instance.get(), &m);
  Frames(1);
  EXPECT_TRUE(m.isAdInitialized);
  for (const SlotCase& s : kSlots) {
    SCOPED_TRACE(s.view);
    ads::BannerView* v = m.ViewNamed(s.view);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Size(), s.size);
    EXPECT_EQ(v->Position(), s.position);
    EXPECT_EQ(v->AdUnitId(), build::kAdsBannerUnit);
  }
  ASSERT_NE(m.interstitial, nullptr);
  EXPECT_EQ(m.interstitial->AdUnitId(), build::kAdsInterstitialUnit);

  // The requests go out in the manager's fixed order; the interstitial is the sixth.
  const auto requests = MobileAds::Requests();
  ASSERT_EQ(requests.size(), 7u);
  for (size_t i = 0; i < requests.size(); ++i)
    EXPECT_EQ(requests[i].kind, i == 5 ? AdKind::Interstitial : AdKind::Banner) << i;

  // Loaded ads stay hidden until a screen asks for them.
  Advance(1.0);
  for (const SlotCase& s : kSlots) {
    EXPECT_TRUE(m.*s.onceLoaded) << s.view;
    EXPECT_EQ(StateOf(m, s.view), BannerDisplay::Hidden) << s.view;
  }
  EXPECT_TRUE(Ads_Manager::CallLog().empty());
}

TEST_F(AdsManagerTest, EachShowAndHideActsOnItsOwnSlotOnly) {
  Ads_Manager& m = AddManager();
  Advance(1.0);
  for (const SlotCase& s : kSlots) {
    SCOPED_TRACE(s.view);
    (m.*s.show)();
    for (const SlotCase& other : kSlots)
      EXPECT_EQ(StateOf(m, other.view), &other == &s ? BannerDisplay::Shown : BannerDisplay::Hidden) << other.view;
    (m.*s.hide)();
    EXPECT_EQ(StateOf(m, s.view), BannerDisplay::Hidden);
  }
}

TEST_F(AdsManagerTest, SlotsWhoseAdNeverArrivesNeverShow) {
  ads::AdNetworkSettings noFill;
  noFill.fill = false;
  MobileAds::SetNetworkSettings(noFill);
  Ads_Manager& m = AddManager();
  Advance(2.0);
  for (const SlotCase& s : kSlots) {
    (m.*s.show)();
    EXPECT_FALSE(m.*s.onceLoaded) << s.view;
    EXPECT_EQ(StateOf(m, s.view), BannerDisplay::Hidden) << s.view;
  }
}

TEST_F(AdsManagerTest, OfflineFirstFrameThenFirstOnlineShowInitialisesAndShowsNothing) {
  hooks().online = false;
  Ads_Manager& m = AddManager();
  Frames(1);
  EXPECT_FALSE(m.isAdInitialized);
  EXPECT_EQ(RequestCount(), 0u);

  // Offline a show does nothing at all, not even initialisation.
  m.ShowSmallAdmobBannerTL();
  m.ShowInterstitial();
  EXPECT_FALSE(m.isAdInitialized);
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_EQ(LogLinesWith(*engine_, kInterstitialLine), 0u);

  // A hide of a slot that never loaded starts no initialisation, online or not.
  hooks().online = true;
  m.HideSmallAdmobBannerTL();
  EXPECT_FALSE(m.isAdInitialized);
  EXPECT_EQ(RequestCount(), 0u);

  // The first online show starts everything and shows nothing on this call.
  m.ShowSmallAdmobBannerTL();
  EXPECT_TRUE(m.isAdInitialized);
  EXPECT_EQ(CountKind(AdKind::Banner), 6u);
  EXPECT_EQ(CountKind(AdKind::Interstitial), 1u);
  EXPECT_EQ(StateOf(m, "smallbannerView"), BannerDisplay::Hidden);

  Advance(1.0);
  m.ShowSmallAdmobBannerTL();
  EXPECT_EQ(StateOf(m, "smallbannerView"), BannerDisplay::Shown);
}

TEST_F(AdsManagerTest, HidesStillWorkOfflineWhileShowsDoNothing) {
  Ads_Manager& m = AddManager();
  Advance(1.0);
  m.ShowSmallAdmobBannerTL();
  m.ShowLargeAdmobBannerBottomRight();
  hooks().online = false;
  m.HideSmallAdmobBannerTL();
  m.ShowSmallAdmobBannerTL();
  EXPECT_EQ(StateOf(m, "smallbannerView"), BannerDisplay::Hidden);
  EXPECT_EQ(StateOf(m, "largebannerViewBottomRight"), BannerDisplay::Shown);
}

TEST_F(AdsManagerTest, CallBeforeFirstFrameInitialisesTwiceWithoutSecondBanners) {
  Ads_Manager& m = AddManager();
  m.ShowSmallAdmobBannerTR();  // before the first frame: starts the initialisation
  EXPECT_TRUE(m.isAdInitialized);
  ads::BannerView* before = m.ViewNamed("levelBannerView");
  Frames(1);  // the first frame runs InitializeAds again
  EXPECT_EQ(m.ViewNamed("levelBannerView"), before);
  EXPECT_EQ(CountKind(AdKind::Banner), 6u);
  EXPECT_EQ(CountKind(AdKind::Interstitial), 2u);

  // A request for a slot that holds a view makes neither a view nor a load.
  m.RequestLevelBanner();
  EXPECT_EQ(m.ViewNamed("levelBannerView"), before);
  EXPECT_EQ(CountKind(AdKind::Banner), 6u);
}

TEST_F(AdsManagerTest, FailingSdkStartIsNotRetriedAndRequestsNothing) {
  Ads_Manager& m = AddManager();
  m.appID = "";  // the SDK refuses an empty app id
  Frames(1);
  EXPECT_TRUE(m.isAdInitialized);
  EXPECT_EQ(RequestCount(), 0u);
  m.ShowSmallAdmobBannerTL();
  m.ShowInterstitial();
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_EQ(m.ViewNamed("smallbannerView"), nullptr);
  EXPECT_FALSE(MobileAds::IsInitialized());
}

// A device that cannot tell whether it is online is treated as online.
class UnsureHooks : public RecordingHooks {
 public:
  bool InternetReachable() override { throw std::runtime_error("reachability unknown"); }
};

TEST_F(AdsManagerTest, FailingReachabilityQueryCountsAsOnline) {
  engine_.reset();
  EngineConfig cfg;
  cfg.assetsDir = AssetsDir();
  cfg.hooks = std::make_unique<UnsureHooks>();
  engine_ = std::make_unique<Engine>(std::move(cfg));
  engine_->log().SetSink([](std::string_view) {});
  Ads_Manager& m = AddManager();
  EXPECT_TRUE(m.IsInternetConnection());
  Frames(1);
  EXPECT_TRUE(m.isAdInitialized);
  EXPECT_EQ(RequestCount(), 7u);
}

TEST_F(AdsManagerTest, InterstitialIsRequestedAgainOnlyWhenClosed) {
  Ads_Manager& m = AddManager();
  Advance(1.0);
  m.ShowInterstitial();
  EXPECT_TRUE(ads::AdsStats::InterstitialShown());
  EXPECT_EQ(LogLinesWith(*engine_, kInterstitialLine), 1u);

  ASSERT_TRUE(MobileAds::CloseInterstitial());
  Frames(1);
  EXPECT_EQ(CountKind(AdKind::Interstitial), 2u);

  // The next one has not arrived yet: only the line is written, nothing is requested.
  m.ShowInterstitial();
  EXPECT_FALSE(ads::AdsStats::InterstitialShown());
  EXPECT_EQ(LogLinesWith(*engine_, kInterstitialLine), 2u);
  EXPECT_EQ(CountKind(AdKind::Interstitial), 2u);

  Advance(1.0);
  m.ShowInterstitial();
  EXPECT_TRUE(ads::AdsStats::InterstitialShown());
}

TEST_F(AdsManagerTest, InterstitialThatNeverLoadsWritesOnlyTheLine) {
  ads::AdNetworkSettings noFill;
  noFill.fill = false;
  MobileAds::SetNetworkSettings(noFill);
  Ads_Manager& m = AddManager();
  Advance(1.0);
  m.ShowInterstitial();
  m.ShowInterstitial();
  EXPECT_EQ(LogLinesWith(*engine_, kInterstitialLine), 2u);
  EXPECT_EQ(CountKind(AdKind::Interstitial), 1u);
  EXPECT_FALSE(ads::AdsStats::InterstitialShown());
}

TEST_F(AdsManagerTest, LeavingThroughTheInterstitialEndsTheCycle) {
  // Also when the click and the close both arrive before the main thread has run either.
  for (bool frameBetween : {true, false}) {
    SCOPED_TRACE(frameBetween ? "frame between click and close" : "click and close in one go");
    ads::MobileAds::ResetForTesting();
    Ads_Manager::Instance.reset();
    engine_->NewScene("t");
    Ads_Manager& m = AddManager(frameBetween ? "A" : "B");
    Advance(1.0);
    m.ShowInterstitial();
    ASSERT_TRUE(ads::AdsStats::InterstitialShown());
    ASSERT_TRUE(MobileAds::ClickInterstitial());
    if (frameBetween) Frames(1);
    ASSERT_TRUE(MobileAds::CloseInterstitial());
    Advance(1.0);
    EXPECT_EQ(CountKind(AdKind::Interstitial), 1u);
    m.ShowInterstitial();
    EXPECT_FALSE(ads::AdsStats::InterstitialShown());
    Component::Destroy(m.gameObject());
    Frames(1);
  }
}

TEST_F(AdsManagerTest, LeavingThroughABannerKeepsItShownAndHiddenButDeaf) {
  Ads_Manager& m = AddManager();
  Advance(1.0);
  m.ShowSmallAdmobBannerTL();
  ads::BannerView& v = *m.smallbannerView;
  ASSERT_TRUE(MobileAds::Click(v));
  Frames(1);
  EXPECT_FALSE(v.OnAdLoaded.Contains({&m, "HandleAdLoaded"}));
  EXPECT_FALSE(v.OnAdLeftApplication.Contains({&m, "HandleAdLeftApplication"}));
  // Only the clicked slot lost its handlers.
  EXPECT_TRUE(m.levelBannerView->OnAdLoaded.Contains({&m, "HandleLargeBannerAdLoadedLevel"}));
  EXPECT_TRUE(m.SmallBannerOnceLoaded);
  m.HideSmallAdmobBannerTL();
  EXPECT_EQ(StateOf(m, "smallbannerView"), BannerDisplay::Hidden);
  m.ShowSmallAdmobBannerTL();
  EXPECT_EQ(StateOf(m, "smallbannerView"), BannerDisplay::Shown);
}

TEST_F(AdsManagerTest, LaterCopyIsDestroyedAndTheFirstKeepsItsState) {
  Ads_Manager& first = AddManager("AdsFirst");
  Advance(1.0);
  first.ShowSmallAdmobBannerTL();
  const size_t requests = RequestCount();

  engine_->NewScene("Again");  // the manager survives the load
  ASSERT_EQ(Ads_Manager::Instance.get(), &first);
  hooks().screenNeverSleeps = false;
  AddManager("AdsSecond");
  EXPECT_TRUE(hooks().screenNeverSleeps);  // the copy sets it too before it goes
  Frames(2);
  EXPECT_EQ(engine_->FindObject("AdsSecond"), nullptr);
  EXPECT_EQ(Ads_Manager::Instance.get(), &first);
  for (const SlotCase& s : kSlots) EXPECT_TRUE(first.*s.onceLoaded) << s.view;
  EXPECT_EQ(StateOf(first, "smallbannerView"), BannerDisplay::Shown);
  EXPECT_EQ(RequestCount(), requests);
}

TEST_F(AdsManagerTest, TestModeRequestsOnlyTestUnits) {
  Ads_Manager& m = AddManager("AdsManager", /*testMode=*/true);
  Frames(1);
  Advance(1.0);
  m.ShowInterstitial();
  ASSERT_TRUE(MobileAds::CloseInterstitial());
  Frames(1);
  const auto requests = MobileAds::Requests();
  ASSERT_EQ(requests.size(), 8u);
  for (const auto& r : requests)
    EXPECT_EQ(r.unitId, r.kind == AdKind::Banner ? ads::TestUnits::kBanner : ads::TestUnits::kInterstitial);
  EXPECT_EQ(m.appID, build::kAdsAppId);
}

TEST_F(AdsManagerTest, DestroyedSlotIsNeverMadeAgain) {
  Ads_Manager& m = AddManager();
  Advance(1.0);
  m.ShowLargeAdmobBannerBL();
  m.DestroyLargeBanner();
  m.DestroySmallBanner();
  EXPECT_EQ(ads::AdsStats::StateOf(*m.largebannerView), BannerDisplay::None);
  EXPECT_EQ(ads::AdsStats::StateOf(*m.smallbannerView), BannerDisplay::None);
  m.InitializeAds();
  m.ShowLargeAdmobBannerBL();
  EXPECT_EQ(ads::AdsStats::StateOf(*m.largebannerView), BannerDisplay::None);
  EXPECT_EQ(CountKind(AdKind::Banner), 6u);
}

TEST_F(AdsManagerTest, CallLogNamesTheScreensCallsInOrder) {
  Ads_Manager& m = AddManager();
  Advance(1.0);
  m.HideLargeAdmobBannerBL();
  m.ShowSmallAdmobBannerBL();
  m.ShowInterstitial();
  m.DestroySmallBanner();
  m.RequestBanner();  // internal operations are not screen calls
  EXPECT_EQ(Ads_Manager::CallLog(), (std::vector<std::string>{"HideLargeAdmobBannerBL", "ShowSmallAdmobBannerBL",
                                                               "ShowInterstitial", "DestroySmallBanner"}));
}

TEST_F(AdsManagerTest, SdkEventsTakeEffectOnlyOnTheMainThread) {
  driveAdsClock = false;
  Ads_Manager& m = AddManager();
  Frames(1);
  MobileAds::AdvanceClock(1.0);  // raised on the SDK thread, posted for the next frame
  EXPECT_FALSE(m.SmallBannerOnceLoaded);
  Frames(1);
  EXPECT_TRUE(m.SmallBannerOnceLoaded);
}

TEST_F(AdsManagerTest, EventPostedForAManagerDestroyedMeanwhileIsDropped) {
  driveAdsClock = false;
  Ads_Manager& m = AddManager();
  Frames(1);
  SceneObject* object = &m.gameObject();
  bool go = true;
  // Within one frame: the ads arrive (posted), then the manager is freed at the frame's end.
  engine_->AddSystem(SystemPhase::LateUpdate, [&] {
    if (!go) return;
    go = false;
    MobileAds::AdvanceClock(1.0);
    Component::Destroy(*object);
  });
  Frames(3);
  EXPECT_EQ(Ads_Manager::Instance.get(), nullptr);
}

}  // namespace
}  // namespace bw::test
