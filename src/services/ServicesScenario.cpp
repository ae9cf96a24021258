// The services scenario commands. Banner slots are named as "Ads_Manager.FIELD" with FIELD one
// of the six view fields; the newest live manager is meant, as everywhere in scenarios.
// Depends on: ScenarioRunner, MobileAds, AdsStats, Analytics, Ads_Manager.
#include "services/ServicesScenario.h"

#include <string>
#include <vector>

#include "platform/ads/AdsStats.h"
#include "platform/ads/MobileAds.h"
#include "platform/analytics/Analytics.h"
#include "platform/script/ScenarioRunner.h"
#include "services/Ads_Manager.h"

namespace bw {

namespace {

// Every fixed-size command calls this first, so the a[0] and a[1] reads after it are in range. The
// count must match exactly: a surplus word is refused like a missing one, and the usage text
// becomes the error.
void Need(const std::vector<Token>& a, size_t n, const char* usage) {
  if (a.size() != n) throw ScenarioError(std::string("usage: ") + usage);
}

// The view in the slot field "TYPE.FIELD", or nullptr when the slot holds none.
ads::BannerView* SlotView(ScenarioRunner& r, const std::string& slotName) {
  // The first dot splits the name: in "Ads_Manager.smallbannerView" it is at index 11, so the type
  // is the 11 characters before it and the field starts at index 12.
  const size_t dot = slotName.find('.');
  if (dot == std::string::npos) throw ScenarioError("expected TYPE.FIELD, got '" + slotName + "'");
  const std::string type = slotName.substr(0, dot);
  // The pointer form of dynamic_cast gives null for a component of another type, which turns a
  // wrong TYPE into a scenario error.
  auto* manager = dynamic_cast<Ads_Manager*>(&r.Newest(type));
  if (!manager) throw ScenarioError(type + " is not the ad manager");
  // An unknown slot name throws, and the runner reports it as an error of the line.
  return manager->ViewNamed(slotName.substr(dot + 1));
}

// None leaves the switch to share the final return, so a value outside the three cases also reads
// "none".
const char* DisplayText(ads::BannerDisplay d) {
  switch (d) {
    case ads::BannerDisplay::Shown: return "shown";
    case ads::BannerDisplay::Hidden: return "hidden";
    case ads::BannerDisplay::None: break;
  }
  return "none";
}

// The separator stays empty until something has been written, so {"A", "B"} gives "A,B" with no
// leading comma, and an empty list gives "".
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return out;
}

}  // namespace

// The handlers capture nothing: each works on the runner it is handed and on static state of the
// ads, analytics and manager classes. A malformed line throws ScenarioError; a well-formed one
// that does not hold throws ExpectationFailed, mostly carrying the value seen.
void RegisterServicesScenario(ScenarioRunner& runner) {
  runner.AddCommand("ads fill", [](ScenarioRunner&, const std::vector<Token>& a) {
    Need(a, 1, "ads fill on|off");
    if (a[0].text != "on" && a[0].text != "off") throw ScenarioError("usage: ads fill on|off");
    // The current settings are read, changed in one field and written back whole, so switching
    // fill keeps the latency set by an earlier line.
    ads::AdNetworkSettings net = ads::MobileAds::NetworkSettings();
    net.fill = a[0].text == "on";
    ads::MobileAds::SetNetworkSettings(net);
  });
  runner.AddCommand("ads latency", [](ScenarioRunner&, const std::vector<Token>& a) {
    Need(a, 1, "ads latency SECONDS");
    ads::AdNetworkSettings net = ads::MobileAds::NetworkSettings();
    net.loadLatencySeconds = ScenarioRunner::ParseNumber(a[0]);
    ads::MobileAds::SetNetworkSettings(net);
  });
  runner.AddCommand("expect banner", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "expect banner TYPE.FIELD shown|hidden|none");
    const std::string& want = a[1].text;
    // The wanted word is checked before the slot is looked up; otherwise a typo such as "show"
    // would come out as a failed expectation instead of a usage error.
    if (want != "shown" && want != "hidden" && want != "none")
      throw ScenarioError("usage: expect banner TYPE.FIELD shown|hidden|none");
    ads::BannerView* v = SlotView(r, a[0].text);
    // A slot without a view counts as None, so StateOf is never given a null view and "none"
    // covers both cases.
    const std::string seen = DisplayText(v ? ads::AdsStats::StateOf(*v) : ads::BannerDisplay::None);
    if (seen != want) throw ExpectationFailed(seen);
  });
  runner.AddCommand("expect interstitial", [](ScenarioRunner&, const std::vector<Token>& a) {
    Need(a, 1, "expect interstitial shown|none");
    if (a[0].text != "shown" && a[0].text != "none") throw ScenarioError("usage: expect interstitial shown|none");
    const std::string seen = ads::AdsStats::InterstitialShown() ? "shown" : "none";
    if (seen != a[0].text) throw ExpectationFailed(seen);
  });
  runner.AddCommand("call-sdk", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "call-sdk interstitial close|click, or call-sdk TYPE.FIELD click");
    // This word is tested before slot names are. The two cannot clash, because SlotView refuses a
    // name without a dot.
    if (a[0].text == "interstitial") {
      bool raised = false;
      if (a[1].text == "close") raised = ads::MobileAds::CloseInterstitial();
      else if (a[1].text == "click") raised = ads::MobileAds::ClickInterstitial();
      else throw ScenarioError("usage: call-sdk interstitial close|click");
      if (!raised) throw ExpectationFailed("no interstitial on screen");
      return;
    }
    if (a[1].text != "click") throw ScenarioError("usage: call-sdk TYPE.FIELD click");
    ads::BannerView* v = SlotView(r, a[0].text);
    if (!v) throw ExpectationFailed("no banner view in " + a[0].text);
    if (!ads::MobileAds::Click(*v)) throw ExpectationFailed("banner not on screen");
  });
  runner.AddCommand("expect event", [](ScenarioRunner&, const std::vector<Token>& a) {
    // The count is optional, so the exact check in Need does not fit here.
    if (a.empty() || a.size() > 2) throw ScenarioError("usage: expect event \"NAME\" [COUNT]");
    const size_t seen = analytics::Analytics::CountOf(a[0].text);
    // Without a COUNT, one or more events pass. With one, the number must match exactly, so a
    // COUNT of 0 asserts that the event was not logged.
    if (a.size() == 1) {
      if (seen == 0) throw ExpectationFailed("no such event");
      return;
    }
    const int32_t want = ScenarioRunner::ParseInt(a[1]);
    // The unsigned count is widened to a signed type first; compared directly, a COUNT of -1 could
    // be converted to a huge unsigned number.
    if (static_cast<long long>(seen) != want) throw ExpectationFailed(std::to_string(seen));
  });
  runner.AddCommand("expect ads-calls", [](ScenarioRunner&, const std::vector<Token>& a) {
    Need(a, 1, "expect ads-calls \"OP1,OP2,...\"");
    // Each such line starts a fresh list, whether or not it held.
    const std::string seen = Joined(Ads_Manager::CallLog());
    // CallLog returns a reference to the live list, so the text must be joined before this clears
    // it. Comparing comes last because a mismatch throws and would skip the clearing.
    Ads_Manager::ClearCallLog();
    if (seen != a[0].text) throw ExpectationFailed("\"" + seen + "\"");
  });
}

}  // namespace bw
