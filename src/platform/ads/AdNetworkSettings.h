// AdNetworkSettings: how the simulated ad network behind the SDK answers requests.
// Depends only on the standard library.
#pragma once

namespace bw::ads {

struct AdNetworkSettings {
  // When false, requests are recorded but no ad ever arrives.
  bool fill = true;
  // Virtual seconds between a request and the arrival of its ad.
  double loadLatencySeconds = 0.5;
  // When true, every request goes to the published test unit of its kind (TestUnits.h)
  // instead of the unit the game named, so a development build never asks for real ads.
  bool useTestUnits = false;
};

}  // namespace bw::ads
