// AdRequestRecord: one request the simulated network received, kept so tests and scripted runs
// can check which units were asked for and when. Depends only on the standard library.
#pragma once

#include <string>

namespace bw::ads {

enum class AdKind { Banner, Interstitial };

struct AdRequestRecord {
  std::string unitId;  // the unit actually requested (a test unit when the switch is on)
  AdKind kind = AdKind::Banner;
  double time = 0.0;   // virtual clock seconds when the request was made
};

}  // namespace bw::ads
