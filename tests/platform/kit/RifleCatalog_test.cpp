// The rifle table against a deer-sized animal (100 hit points, heart x3, head x4): a heart or
// head shot from any rifle drops it, body shots take 2 or 3 with the starter rifle and never
// more with a dearer one.
// Depends on: RifleCatalog.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/RifleCatalog.h"

namespace bw {
namespace {

int ShotsToDrop(float damage, float multiplier, float hitPoints) {
  return static_cast<int>(std::ceil(hitPoints / (damage * multiplier)));
}

TEST(RifleCatalog, EveryRifleDropsADeerWithAHeartOrHeadShotAndBetterOnesNeedFewerBodyShots) {
  constexpr float kDeer = 100.0f;
  const auto& rifles = kit::Rifles();
  const int starterBody = ShotsToDrop(rifles[0].damage, 1.0f, kDeer);
  EXPECT_GE(starterBody, 2);
  EXPECT_LE(starterBody, 3);
  int previous = starterBody;
  for (const kit::RifleDef& r : rifles) {
    EXPECT_EQ(ShotsToDrop(r.damage, 3.0f, kDeer), 1) << r.name << ": heart";
    EXPECT_EQ(ShotsToDrop(r.damage, 4.0f, kDeer), 1) << r.name << ": head";
    const int body = ShotsToDrop(r.damage, 1.0f, kDeer);
    EXPECT_LE(body, previous) << r.name;
    previous = body;
  }
  EXPECT_LT(previous, starterBody) << "the best rifle needs fewer body shots than the starter";
}

}  // namespace
}  // namespace bw
