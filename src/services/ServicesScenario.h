// Scenario commands of the services folder: the simulated ad network's fill and latency, what
// the ad slots and the interstitial show, the player's clicks and closes on adverts, the
// analytics events logged and the advert calls the screens made. The app adds them to its
// scenario runner; the grammar is in docs/scenarios.md under "Adverts and analytics".
// Depends on: the scenario runner, the ads and analytics stand-ins, Ads_Manager.
#pragma once

namespace bw {

class ScenarioRunner;

void RegisterServicesScenario(ScenarioRunner& runner);

}  // namespace bw
