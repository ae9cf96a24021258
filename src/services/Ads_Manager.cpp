// Ads_Manager: the six banner slots, the interstitial cycle and the single-instance rule.
// Every slot is described once in a table (view field, unit field, position field, size, flag
// and handlers), so the twelve show and hide operations and the six requests cannot drift apart.
// Depends on: Ads_Manager.h, the engine (Engine, Guard, Log, TypeRegistry), the ads SDK
// stand-in and the generated BuildSettings.h.
#include "services/Ads_Manager.h"

#include <functional>
#include <utility>

#include "BuildSettings.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/TestUnits.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Guard.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

// Keeps six banner views and one interstitial for the manager that claimed Instance in OnCreate.
// OnStart, or a later call that finds the ads uninitialised, runs InitializeAds, which starts the
// SDK and requests all seven ads; banner views are loaded and hidden at once. SDK events come in
// through callbacks that post to the main thread, where a loaded handler raises its slot's flag. A
// banner show needs a network, the initialised flag and that loaded flag before it touches the
// view. Closing the interstitial requests the next one.
Ref<Ads_Manager> Ads_Manager::Instance;

namespace {

using Handler = void (Ads_Manager::*)(const void*, const ads::AdEventArgs&);
using ViewField = std::unique_ptr<ads::BannerView> Ads_Manager::*;

// One banner slot as the placement and event tables bind it.
struct Slot {
  // Matched by ViewNamed and quoted in the error Need throws.
  const char* viewName;
  // A pointer to member, so the constant table belongs to no particular manager; it is applied as
  // m.*s.view.
  ViewField view;
  std::string Ads_Manager::*unit;
  ads::AdPosition Ads_Manager::*position;
  ads::AdSize size;
  // Raised by the slot's loaded handler and cleared in OnStart. ShowSlot and HideSlot leave the
  // view alone while it is false.
  bool Ads_Manager::*onceLoaded;
  // Joined with the manager's address this forms the subscription key. Adding, the Contains check
  // in PostToMain and removing must all use the same pair, or the event goes unheard or stays
  // subscribed.
  const char* loadedName;
  Handler loaded;
  const char* leftName;
  Handler left;
};

const Slot kSmallTL{"smallbannerView", &Ads_Manager::smallbannerView, &Ads_Manager::bannerSmallTL,
                    &Ads_Manager::bannerSmallPositionTL, ads::AdSize::Banner, &Ads_Manager::SmallBannerOnceLoaded,
                    "HandleAdLoaded", &Ads_Manager::HandleAdLoaded, "HandleAdLeftApplication",
                    &Ads_Manager::HandleAdLeftApplication};
const Slot kSmallTC{"smallbannerViewTC", &Ads_Manager::smallbannerViewTC, &Ads_Manager::bannerSmallTC,
                    &Ads_Manager::bannerSmallPositionTC, ads::AdSize::Banner, &Ads_Manager::SmallBannerTCOnceLoaded,
                    "HandleAdLoadedTC", &Ads_Manager::HandleAdLoadedTC, "HandleAdLeftApplicationTC",
                    &Ads_Manager::HandleAdLeftApplicationTC};
// The level slot takes its unit and position from the TR fields, and ShowSmallAdmobBannerTR and
// HideSmallAdmobBannerTR act on it.
const Slot kLevel{"levelBannerView", &Ads_Manager::levelBannerView, &Ads_Manager::bannerSmallTR,
                  &Ads_Manager::bannerSmallPositionTR, ads::AdSize::Banner, &Ads_Manager::levelBannerOnceLaded,
                  "HandleLargeBannerAdLoadedLevel", &Ads_Manager::HandleLargeBannerAdLoadedLevel,
                  "HandleLargeBannerAdLeftApplicationLevel", &Ads_Manager::HandleLargeBannerAdLeftApplicationLevel};
const Slot kLargeBL{"largebannerView", &Ads_Manager::largebannerView, &Ads_Manager::bannerLargeBL,
                    &Ads_Manager::bannerLargePositionBL, ads::AdSize::MediumRectangle,
                    &Ads_Manager::LargeBannerOnceLoaded, "HandleLargeBannerAdLoaded",
                    &Ads_Manager::HandleLargeBannerAdLoaded, "HandleLargeBannerAdLeftApplication",
                    &Ads_Manager::HandleLargeBannerAdLeftApplication};
const Slot kLargeBR{"largebannerViewBottomRight", &Ads_Manager::largebannerViewBottomRight,
                    &Ads_Manager::bannerLargeBRight, &Ads_Manager::bannerLargePositionBRight,
                    ads::AdSize::MediumRectangle, &Ads_Manager::LargeBannerOnceLoadedBottomRight,
                    "HandleLargeBannerAdLoadedBottomRight", &Ads_Manager::HandleLargeBannerAdLoadedBottomRight,
                    "HandleLargeBannerAdLeftApplicationBottomRight",
                    &Ads_Manager::HandleLargeBannerAdLeftApplicationBottomRight};
// Named "TL" but a standard banner at the bottom-left, sharing that corner with largebannerView.
const Slot kLargeTL{"largebannerViewTL", &Ads_Manager::largebannerViewTL, &Ads_Manager::bannerSmallBL,
                    &Ads_Manager::bannerLargePositionTL, ads::AdSize::Banner, &Ads_Manager::LargeTLOnceLoaded,
                    "HandleLargeBannerAdLoadedTL", &Ads_Manager::HandleLargeBannerAdLoadedTL,
                    "HandleLargeBannerAdLeftApplicationTL", &Ads_Manager::HandleLargeBannerAdLeftApplicationTL};

// OnStart clears the loaded flags and ViewNamed looks up views by walking this list, so a new slot
// must be added here as well as to InitializeAds.
const Slot* const kSlots[] = {&kSmallTL, &kSmallTC, &kLevel, &kLargeBL, &kLargeBR, &kLargeTL};

constexpr const char* kInterstitialLine = "Ads_Manager: interstitial asked for";

// One log for the whole class, built on first use. Register passes its address on, so it has to
// remain this same object; ClearCallLog empties it in place.
std::vector<std::string>& MutableCallLog() {
  static std::vector<std::string> log;
  return log;
}

// Called ahead of the guard and its checks, so the log tells what was asked for, not what
// appeared: a show made offline is recorded too.
void Record(const char* op) { MutableCallLog().emplace_back(op); }

// Turns an empty pointer into a NullReferenceError naming the field, where a plain dereference
// would be undefined behaviour. Callers use it inside a Guard.
template <class T>
T& Need(const std::unique_ptr<T>& p, const char* what) {
  if (!p) throw NullReferenceError(std::string(what) + " holds no ad");
  return *p;
}

// Finds, on the main thread, the event a posted delivery came from, or nullptr when its sender
// is no longer the manager's current view or interstitial.
using EventOf = std::function<ads::AdEvent*(Ads_Manager&, const void* sender)>;

// The callback given to the SDK. It runs on the SDK's thread, so it only posts the handler to the
// main thread. There the handler runs only if the manager still lives and the subscription still
// stands: a delivery that was already queued when a left-application handler unsubscribed goes
// unheard, as later events of that view do.
ads::AdEventHandler PostToMain(Ads_Manager& m, Handler handler, ads::HandlerKey key, EventOf eventOf) {
  // Held as a Ref and not as a bare pointer, because the manager can be destroyed while the SDK
  // still keeps this callback or a posted task is waiting.
  Ref<Ads_Manager> self(m);
  // An event may fire more than once, so each call copies the captures into its own task and
  // leaves the originals for the next delivery.
  return [self, handler, key = std::move(key), eventOf = std::move(eventOf)](const void* sender,
                                                                           const ads::AdEventArgs& args) {
    // With no engine there is no main thread to post to, and the event is dropped.
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    // The arguments are copied because the reference need not outlive the SDK's call. The sender
    // stays a bare address, and its object may be gone by the time the task runs.
    e->mainThread().Post([self, handler, key, eventOf, sender, args] {
      // Resolved when the task runs, not when it is posted, since the manager may have gone in
      // between.
      Ads_Manager* manager = self.get();
      if (!manager) return;
      // The event is a member of the view or interstitial, so the sender has to be matched to a
      // current object before the subscription list can be read.
      ads::AdEvent* event = eventOf(*manager, sender);
      if (!event || !event->Contains(key)) return;
      (manager->*handler)(sender, args);
    });
  };
}

// The SDK's events are reference members, so they are picked by small functions.
using BannerEventPick = ads::AdEvent& (*)(ads::BannerView&);
using InterstitialEventPick = ads::AdEvent& (*)(ads::InterstitialAd&);
ads::AdEvent& BannerLoaded(ads::BannerView& v) { return v.OnAdLoaded; }
ads::AdEvent& BannerLeft(ads::BannerView& v) { return v.OnAdLeftApplication; }
ads::AdEvent& InterstitialLoaded(ads::InterstitialAd& i) { return i.OnAdLoaded; }
ads::AdEvent& InterstitialClosed(ads::InterstitialAd& i) { return i.OnAdClosed; }
ads::AdEvent& InterstitialLeft(ads::InterstitialAd& i) { return i.OnAdLeftApplication; }

// Looks the view up afresh at each delivery and compares addresses only. The sender is not
// dereferenced, as it may point to a freed view; the event is picked from the manager's own view.
EventOf BannerEvent(ViewField view, BannerEventPick pick) {
  return [view, pick](Ads_Manager& m, const void* sender) -> ads::AdEvent* {
    ads::BannerView* v = (m.*view).get();
    return v && v == sender ? &pick(*v) : nullptr;
  };
}

// RequestInterstitial builds the new ad before the old one is freed, so the two differ in address
// and a delivery still queued from the ad just replaced yields nullptr.
EventOf InterstitialEvent(InterstitialEventPick pick) {
  return [pick](Ads_Manager& m, const void* sender) -> ads::AdEvent* {
    ads::InterstitialAd* i = m.interstitial.get();
    return i && i == sender ? &pick(*i) : nullptr;
  };
}

// Gives slot operations the same guard labels as the handwritten ones: "RequestBanner" becomes
// "Ads_Manager.RequestBanner".
std::string OpName(const char* op) { return std::string("Ads_Manager.") + op; }

// Creates the slot's view once. A second call returns early while the field holds a view, so
// running InitializeAds again neither reloads a banner nor subscribes its handlers twice.
void RequestSlot(Ads_Manager& m, const char* op, const Slot& s) {
  Guard(OpName(op), [&] {
    if (m.*s.view) return;
    // The unit and position fields are read here and not again for this slot, which is why OnStart
    // puts the test units in place before it initialises. The manager's field owns the view.
    m.*s.view = std::make_unique<ads::BannerView>(m.*s.unit, s.size, m.*s.position);
    ads::BannerView& v = *(m.*s.view);
    // The key given to Add and the one given to PostToMain must be equal, and BannerLoaded must
    // pick the event subscribed to here. Otherwise the Contains check fails and the slot's flag
    // stays false.
    v.OnAdLoaded.Add({&m, s.loadedName},
                     PostToMain(m, s.loaded, {&m, s.loadedName}, BannerEvent(s.view, BannerLoaded)));
    v.OnAdLeftApplication.Add(
        {&m, s.leftName},
        PostToMain(m, s.left, {&m, s.leftName}, BannerEvent(s.view, BannerLeft)));
    // Loading starts only after both handlers are subscribed, so a load that finishes quickly is
    // still heard.
    v.LoadAd(m.CreateAdRequest());
    // Requested views wait hidden until a screen asks for them.
    v.Hide();
  });
}

// Shows a slot only if it is ready at this moment. A call that stops at one of the checks is not
// remembered, so the screen has to ask again once the banner has loaded.
void ShowSlot(Ads_Manager& m, const char* op, const Slot& s) {
  Record(op);
  Guard(OpName(op), [&] {
    // Tested before initialisation, so a show made offline does not start the SDK or use up the
    // one automatic attempt.
    if (!m.IsInternetConnection()) return;
    // False on the very call that starts initialisation. For example, after an offline start the
    // first show with a network only requests the ads, and a later one can display the banner.
    if (!m.CheckInitialization()) return;
    // Still false between the request and the moment the main thread handles the loaded event.
    if (!(m.*s.onceLoaded)) return;
    Need(m.*s.view, s.viewName).Show();
  });
}

// Unlike ShowSlot this does not ask for a network, so a banner already on screen can be taken down
// after the connection drops.
void HideSlot(Ads_Manager& m, const char* op, const Slot& s) {
  Record(op);
  Guard(OpName(op), [&] {
    // The flag comes first so hiding a slot that never loaded starts no initialisation.
    if (!(m.*s.onceLoaded)) return;
    if (!m.CheckInitialization()) return;
    Need(m.*s.view, s.viewName).Hide();
  });
}

// Ends event handling for a slot once its banner has led the player out of the game. The view and
// its loaded flag stay, so the slot can still be shown and hidden.
void LeaveThroughBanner(Ads_Manager& m, const char* op, const Slot& s) {
  Guard(OpName(op), [&] {
    ads::BannerView& v = Need(m.*s.view, s.viewName);
    // The keys must repeat those RequestSlot used, manager address and name alike. The loaded
    // subscription goes too, so a load event already queued no longer raises the flag.
    v.OnAdLoaded.Remove({&m, s.loadedName});
    // This removes the subscription whose handler is now running. It runs from a posted task, not
    // from inside the SDK's own walk through the event's subscribers.
    v.OnAdLeftApplication.Remove({&m, s.leftName});
  });
}

}  // namespace

// Returns the live log, not a copy: a caller holding the reference sees later entries, and sees it
// emptied by ClearCallLog.
const std::vector<std::string>& Ads_Manager::CallLog() { return MutableCallLog(); }
void Ads_Manager::ClearCallLog() { MutableCallLog().clear(); }

// The six banner fields start with the same unit but are registered separately, so each slot can
// be given its own before the requests are made.
Ads_Manager::Ads_Manager()
    : appID(build::kAdsAppId),
      bannerSmallTL(build::kAdsBannerUnit),
      bannerSmallTC(build::kAdsBannerUnit),
      bannerSmallTR(build::kAdsBannerUnit),
      bannerLargeBL(build::kAdsBannerUnit),
      bannerSmallBL(build::kAdsBannerUnit),
      bannerLargeBRight(build::kAdsBannerUnit),
      interstitialID(build::kAdsInterstitialUnit) {}

// Defined in this file, where the ad types are complete, as unique_ptr needs that to delete the
// views and the interstitial.
Ads_Manager::~Ads_Manager() = default;

void Ads_Manager::Register(TypeRegistry& r) {
  // One name table serves all six position fields. An AdPosition outside these five has no name
  // here and needs an entry before a field can use it by name.
  const std::vector<std::pair<std::string, ads::AdPosition>> positions = {
      {"Top", ads::AdPosition::Top},
      {"TopLeft", ads::AdPosition::TopLeft},
      {"TopRight", ads::AdPosition::TopRight},
      {"BottomLeft", ads::AdPosition::BottomLeft},
      {"BottomRight", ads::AdPosition::BottomRight},
  };
  // The strings repeat the members' spelling, odd ones such as "levelBannerOnceLaded" included.
  // The SDK event handlers are not registered, as they are reached through the slot table and
  // PostToMain.
  r.Add<Ads_Manager>("Ads_Manager")
      .Field("appID", &Ads_Manager::appID)
      .Field("bannerSmallTL", &Ads_Manager::bannerSmallTL)
      .Field("bannerSmallTC", &Ads_Manager::bannerSmallTC)
      .Field("bannerSmallTR", &Ads_Manager::bannerSmallTR)
      .Field("bannerLargeBL", &Ads_Manager::bannerLargeBL)
      .Field("bannerSmallBL", &Ads_Manager::bannerSmallBL)
      .Field("bannerLargeBRight", &Ads_Manager::bannerLargeBRight)
      .EnumField("bannerSmallPositionTL", &Ads_Manager::bannerSmallPositionTL, positions)
      .EnumField("bannerSmallPositionTR", &Ads_Manager::bannerSmallPositionTR, positions)
      .EnumField("bannerLargePositionBL", &Ads_Manager::bannerLargePositionBL, positions)
      .EnumField("bannerLargePositionBRight", &Ads_Manager::bannerLargePositionBRight, positions)
      .EnumField("bannerLargePositionTL", &Ads_Manager::bannerLargePositionTL, positions)
      .EnumField("bannerSmallPositionTC", &Ads_Manager::bannerSmallPositionTC, positions)
      .Field("interstitialID", &Ads_Manager::interstitialID)
      .Field("enableTestMode", &Ads_Manager::enableTestMode)
      .Field("SmallBannerOnceLoaded", &Ads_Manager::SmallBannerOnceLoaded)
      .Field("SmallBannerTCOnceLoaded", &Ads_Manager::SmallBannerTCOnceLoaded)
      .Field("levelBannerOnceLaded", &Ads_Manager::levelBannerOnceLaded)
      .Field("LargeBannerOnceLoaded", &Ads_Manager::LargeBannerOnceLoaded)
      .Field("LargeBannerOnceLoadedBottomRight", &Ads_Manager::LargeBannerOnceLoadedBottomRight)
      .Field("LargeTLOnceLoaded", &Ads_Manager::LargeTLOnceLoaded)
      .Field("isAdInitialized", &Ads_Manager::isAdInitialized)
      .Static("Instance", &Ads_Manager::Instance)
      .ClassWide(&MutableCallLog())
      .Op("ShowSmallAdmobBannerTL", &Ads_Manager::ShowSmallAdmobBannerTL)
      .Op("HideSmallAdmobBannerTL", &Ads_Manager::HideSmallAdmobBannerTL)
      .Op("ShowSmallAdmobBannerTC", &Ads_Manager::ShowSmallAdmobBannerTC)
      .Op("HideSmallAdmobBannerTC", &Ads_Manager::HideSmallAdmobBannerTC)
      .Op("ShowSmallAdmobBannerTR", &Ads_Manager::ShowSmallAdmobBannerTR)
      .Op("HideSmallAdmobBannerTR", &Ads_Manager::HideSmallAdmobBannerTR)
      .Op("ShowLargeAdmobBannerBL", &Ads_Manager::ShowLargeAdmobBannerBL)
      .Op("HideLargeAdmobBannerBL", &Ads_Manager::HideLargeAdmobBannerBL)
      .Op("ShowLargeAdmobBannerBottomRight", &Ads_Manager::ShowLargeAdmobBannerBottomRight)
      .Op("HideLargeAdmobBannerBottomRight", &Ads_Manager::HideLargeAdmobBannerBottomRight)
      .Op("ShowSmallAdmobBannerBL", &Ads_Manager::ShowSmallAdmobBannerBL)
      .Op("HideSmallAdmobBannerBL", &Ads_Manager::HideSmallAdmobBannerBL)
      .Op("ShowInterstitial", &Ads_Manager::ShowInterstitial)
      .Op("DestroySmallBanner", &Ads_Manager::DestroySmallBanner)
      .Op("DestroyLargeBanner", &Ads_Manager::DestroyLargeBanner)
      .Op("IsInternetConnection", &Ads_Manager::IsInternetConnection)
      .Op("InitializeAds", &Ads_Manager::InitializeAds)
      .Op("CheckInitialization", &Ads_Manager::CheckInitialization)
      .Op("RequestBanner", &Ads_Manager::RequestBanner)
      .Op("RequestBannerTC", &Ads_Manager::RequestBannerTC)
      .Op("RequestLevelBanner", &Ads_Manager::RequestLevelBanner)
      .Op("RequestLargeBanner", &Ads_Manager::RequestLargeBanner)
      .Op("RequestLargeBannerBottomRight", &Ads_Manager::RequestLargeBannerBottomRight)
      .Op("RequestLargeBannerTL", &Ads_Manager::RequestLargeBannerTL)
      .Op("RequestInterstitial", &Ads_Manager::RequestInterstitial);
}

// ---- Lifecycle ----

void Ads_Manager::OnCreate() {
  // Lets one manager hold Instance: the first live one keeps it and a later copy destroys its own
  // object.
  Guard("Ads_Manager.OnCreate", [&] {
    // Every copy keeps the screen awake, also one that is about to go.
    Platform().SetScreenNeverSleeps(true);
    Ads_Manager* live = Instance.get();
    // A manager already marked for destruction does not count as live, so its successor can take
    // over without waiting for it to vanish. Comparing with this keeps the current holder from
    // destroying itself if this runs again.
    if (live && live != this && !live->gameObject().destroyPending()) {
      // The return matters as much as the destruction: without it the copy would go on to claim
      // Instance and leave it pointing at an object about to go.
      Destroy(gameObject());
      return;
    }
    Instance = this;
    // The claimed manager outlives scene changes, so its loaded banners are kept and a scene
    // bringing its own manager produces the copy removed above.
    gameObject().DontDestroyOnLoad();
  });
}

void Ads_Manager::OnStart() {
  Guard("Ads_Manager.OnStart", [&] {
    // Has to come before InitializeAds, because the requests read these fields as they create the
    // ads. The loop runs over pointers so that it changes the fields themselves, not copies.
    if (enableTestMode) {
      for (std::string* unit : {&bannerSmallTL, &bannerSmallTC, &bannerSmallTR, &bannerLargeBL, &bannerSmallBL,
                                &bannerLargeBRight})
        *unit = ads::TestUnits::kBanner;
      interstitialID = ads::TestUnits::kInterstitial;
    }
    // The flags are registered fields and may arrive already set. Clearing them before the first
    // request means a slot counts as loaded only after its own event.
    for (const Slot* s : kSlots) this->*(s->onceLoaded) = false;
    // Started offline, the manager requests nothing and stays uninitialised; the first show made
    // with a network then initialises through CheckInitialization.
    if (IsInternetConnection()) InitializeAds();
    else isAdInitialized = false;
  });
}

// ---- Initialisation ----

bool Ads_Manager::IsInternetConnection() {
  // Nothing is cached, so each show sees the connection as it is at that moment.
  return GuardedQuery("Ads_Manager.IsInternetConnection", [] { return Platform().InternetReachable(); });
}

// More than a query: if the ads are uninitialised it starts them and still answers false, since no
// ad requested a moment ago has reported its load. The next call answers true.
bool Ads_Manager::CheckInitialization() {
  return GuardedQuery("Ads_Manager.CheckInitialization", [&] {
    if (isAdInitialized) return true;
    InitializeAds();
    return false;
  });
}

// Also registered as an operation, so it can run more than once. A repeat starts the SDK again and
// replaces the interstitial, while the banner requests return early for slots that already hold a
// view.
void Ads_Manager::InitializeAds() {
  Guard("Ads_Manager.InitializeAds", [&] {
    // Set first, so a failing SDK start is not retried by every later show.
    isAdInitialized = true;
    // If this throws, the requests below are skipped though the initialised flag is set. Later
    // banner shows then stop at their loaded flag, and ShowInterstitial stops in Need unless an
    // earlier run left an interstitial.
    ads::MobileAds::Initialize(appID);
    // Each request carries its own guard, so one failing slot does not stop the next.
    RequestBanner();
    RequestLargeBanner();
    RequestLargeBannerBottomRight();
    RequestLargeBannerTL();
    RequestLevelBanner();
    RequestInterstitial();
    RequestBannerTC();
  });
}

// A default request with no options set, used for banners and interstitials alike, so any
// targeting added here would reach all of them.
ads::AdRequest Ads_Manager::CreateAdRequest() { return ads::AdRequest::Builder().Build(); }

// ---- Banner requests ----

void Ads_Manager::RequestBanner() { RequestSlot(*this, "RequestBanner", kSmallTL); }
void Ads_Manager::RequestBannerTC() { RequestSlot(*this, "RequestBannerTC", kSmallTC); }
void Ads_Manager::RequestLevelBanner() { RequestSlot(*this, "RequestLevelBanner", kLevel); }
void Ads_Manager::RequestLargeBanner() { RequestSlot(*this, "RequestLargeBanner", kLargeBL); }
void Ads_Manager::RequestLargeBannerBottomRight() { RequestSlot(*this, "RequestLargeBannerBottomRight", kLargeBR); }
void Ads_Manager::RequestLargeBannerTL() { RequestSlot(*this, "RequestLargeBannerTL", kLargeTL); }

// ---- Show and hide ----

void Ads_Manager::ShowSmallAdmobBannerTL() { ShowSlot(*this, "ShowSmallAdmobBannerTL", kSmallTL); }
void Ads_Manager::HideSmallAdmobBannerTL() { HideSlot(*this, "HideSmallAdmobBannerTL", kSmallTL); }
void Ads_Manager::ShowSmallAdmobBannerTC() { ShowSlot(*this, "ShowSmallAdmobBannerTC", kSmallTC); }
void Ads_Manager::HideSmallAdmobBannerTC() { HideSlot(*this, "HideSmallAdmobBannerTC", kSmallTC); }
void Ads_Manager::ShowSmallAdmobBannerTR() { ShowSlot(*this, "ShowSmallAdmobBannerTR", kLevel); }
void Ads_Manager::HideSmallAdmobBannerTR() { HideSlot(*this, "HideSmallAdmobBannerTR", kLevel); }
void Ads_Manager::ShowLargeAdmobBannerBL() { ShowSlot(*this, "ShowLargeAdmobBannerBL", kLargeBL); }
void Ads_Manager::HideLargeAdmobBannerBL() { HideSlot(*this, "HideLargeAdmobBannerBL", kLargeBL); }
void Ads_Manager::ShowLargeAdmobBannerBottomRight() { ShowSlot(*this, "ShowLargeAdmobBannerBottomRight", kLargeBR); }
void Ads_Manager::HideLargeAdmobBannerBottomRight() { HideSlot(*this, "HideLargeAdmobBannerBottomRight", kLargeBR); }
// This pair drives kLargeTL, the standard banner, while ShowLargeAdmobBannerBL drives the medium
// rectangle kLargeBL. Neither hides the other, so the screen has to choose between them.
void Ads_Manager::ShowSmallAdmobBannerBL() { ShowSlot(*this, "ShowSmallAdmobBannerBL", kLargeTL); }
void Ads_Manager::HideSmallAdmobBannerBL() { HideSlot(*this, "HideSmallAdmobBannerBL", kLargeTL); }

// ---- Interstitial ----

void Ads_Manager::RequestInterstitial() {
  Guard("Ads_Manager.RequestInterstitial", [&] {
    // A new request always replaces the current interstitial; the old one is simply dropped.
    interstitial = std::make_unique<ads::InterstitialAd>(interstitialID);
    // Subscriptions belong to one ad object, so each new interstitial needs all three added again.
    ads::InterstitialAd& ad = *interstitial;
    // Each key serves for subscribing and for the later Contains check.
    // HandleInterstitialLeftApplication spells the same names out again, so a rename has to be
    // made in both places.
    const ads::HandlerKey loaded{this, "HandleInterstitialLoaded"};
    const ads::HandlerKey closed{this, "HandleInterstitialClosed"};
    const ads::HandlerKey left{this, "HandleInterstitialLeftApplication"};
    ad.OnAdLoaded.Add(loaded, PostToMain(*this, &Ads_Manager::HandleInterstitialLoaded, loaded,
                                         InterstitialEvent(InterstitialLoaded)));
    ad.OnAdClosed.Add(closed, PostToMain(*this, &Ads_Manager::HandleInterstitialClosed, closed,
                                         InterstitialEvent(InterstitialClosed)));
    ad.OnAdLeftApplication.Add(left, PostToMain(*this, &Ads_Manager::HandleInterstitialLeftApplication, left,
                                                InterstitialEvent(InterstitialLeft)));
    // Comes after the three subscriptions so that no early event is missed.
    ad.LoadAd(CreateAdRequest());
  });
}

void Ads_Manager::ShowInterstitial() {
  Record("ShowInterstitial");
  Guard("Ads_Manager.ShowInterstitial", [&] {
    if (!IsInternetConnection()) return;
    if (!CheckInitialization()) return;
    // Written before the ad is looked up, so the line marks an attempt that passed both checks,
    // not an interstitial that appeared.
    DebugWrite(kInterstitialLine);
    // Nothing is requested here: the next interstitial is only asked for when one is closed.
    ads::InterstitialAd& ad = Need(interstitial, "interstitial");
    // An ad still loading is left in place and the call has no further effect; a later call can
    // show the same ad.
    if (ad.IsLoaded()) ad.Show();
  });
}

// ---- Destroy ----

void Ads_Manager::DestroySmallBanner() {
  Record("DestroySmallBanner");
  // The field keeps the destroyed view, so RequestBanner never makes the slot again.
  Guard("Ads_Manager.DestroySmallBanner", [&] { Need(smallbannerView, "smallbannerView").Destroy(); });
}

// Acts on the bottom-left rectangle only; kLargeBR is a separate slot and keeps its view.
void Ads_Manager::DestroyLargeBanner() {
  Record("DestroyLargeBanner");
  Guard("Ads_Manager.DestroyLargeBanner", [&] { Need(largebannerView, "largebannerView").Destroy(); });
}

// ---- Event handlers ----
// The loaded handlers have no guard: setting a flag cannot fail.

void Ads_Manager::HandleAdLoaded(const void*, const ads::AdEventArgs&) { SmallBannerOnceLoaded = true; }
// Like the other loaded handlers this runs on the main thread and only raises the flag. The banner
// stays hidden until a show call passes its checks.
void Ads_Manager::HandleAdLoadedTC(const void*, const ads::AdEventArgs&) { SmallBannerTCOnceLoaded = true; }
void Ads_Manager::HandleLargeBannerAdLoadedLevel(const void*, const ads::AdEventArgs&) { levelBannerOnceLaded = true; }
void Ads_Manager::HandleLargeBannerAdLoaded(const void*, const ads::AdEventArgs&) { LargeBannerOnceLoaded = true; }
void Ads_Manager::HandleLargeBannerAdLoadedBottomRight(const void*, const ads::AdEventArgs&) {
  LargeBannerOnceLoadedBottomRight = true;
}
void Ads_Manager::HandleLargeBannerAdLoadedTL(const void*, const ads::AdEventArgs&) { LargeTLOnceLoaded = true; }

// Reached through PostToMain, which has already matched the sender to the current view, so the
// handlers for leaving ignore their arguments and name their slot directly.
void Ads_Manager::HandleAdLeftApplication(const void*, const ads::AdEventArgs&) {
  LeaveThroughBanner(*this, "HandleAdLeftApplication", kSmallTL);
}
void Ads_Manager::HandleAdLeftApplicationTC(const void*, const ads::AdEventArgs&) {
  LeaveThroughBanner(*this, "HandleAdLeftApplicationTC", kSmallTC);
}
void Ads_Manager::HandleLargeBannerAdLeftApplicationLevel(const void*, const ads::AdEventArgs&) {
  LeaveThroughBanner(*this, "HandleLargeBannerAdLeftApplicationLevel", kLevel);
}
void Ads_Manager::HandleLargeBannerAdLeftApplication(const void*, const ads::AdEventArgs&) {
  LeaveThroughBanner(*this, "HandleLargeBannerAdLeftApplication", kLargeBL);
}
void Ads_Manager::HandleLargeBannerAdLeftApplicationBottomRight(const void*, const ads::AdEventArgs&) {
  LeaveThroughBanner(*this, "HandleLargeBannerAdLeftApplicationBottomRight", kLargeBR);
}
void Ads_Manager::HandleLargeBannerAdLeftApplicationTL(const void*, const ads::AdEventArgs&) {
  LeaveThroughBanner(*this, "HandleLargeBannerAdLeftApplicationTL", kLargeTL);
}

void Ads_Manager::HandleInterstitialLoaded(const void*, const ads::AdEventArgs&) {
  // Nothing to do: ShowInterstitial asks the interstitial itself whether it has loaded.
}

void Ads_Manager::HandleInterstitialClosed(const void*, const ads::AdEventArgs&) {
  // This frees the very ad whose event is being handled. That works because PostToMain touches
  // neither the event nor the sender after calling the handler.
  Guard("Ads_Manager.HandleInterstitialClosed", [&] { RequestInterstitial(); });
}

void Ads_Manager::HandleInterstitialLeftApplication(const void*, const ads::AdEventArgs&) {
  Guard("Ads_Manager.HandleInterstitialLeftApplication", [&] {
    // Detached for good: its closing requests nothing until InitializeAds runs again.
    ads::InterstitialAd& ad = Need(interstitial, "interstitial");
    // Remove has to be given the same manager address and names as in RequestInterstitial. The ad
    // itself stays in the field, so ShowInterstitial can still find it.
    ad.OnAdLoaded.Remove({this, "HandleInterstitialLoaded"});
    ad.OnAdClosed.Remove({this, "HandleInterstitialClosed"});
    ad.OnAdLeftApplication.Remove({this, "HandleInterstitialLeftApplication"});
  });
}

// ---- Scripted runs ----

ads::BannerView* Ads_Manager::ViewNamed(std::string_view field) const {
  // Returns a bare pointer that the manager still owns, or nullptr for a known slot not yet
  // requested. A destroyed banner is still returned, because its field keeps the view.
  for (const Slot* s : kSlots)
    if (field == s->viewName) return (this->*(s->view)).get();
  // An unknown name throws, so it cannot be mistaken for an empty slot. "interstitial" ends here
  // too, as the table holds banners only.
  throw MissingError("Ads_Manager has no banner slot '" + std::string(field) + "'");
}

}  // namespace bw
