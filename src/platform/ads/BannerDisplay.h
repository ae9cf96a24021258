// BannerDisplay: whether the player can see a given banner view right now. Depends on nothing.
#pragma once

namespace bw::ads {

enum class BannerDisplay {
  None,    // the view was destroyed (or belongs to a run before the last SDK reset)
  Hidden,  // the view exists but nothing is on screen: no ad yet, or Hide was called
  Shown,   // its ad is on screen
};

}  // namespace bw::ads
