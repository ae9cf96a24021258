// GunPrices: what each rifle of the shop costs in coins, by its position in the gun list (the
// same index as "CurrentPlayer" and the gameplay scene's player objects). The first rifle is
// free because every player owns it from the first run on.
// Depends on: engine Ref.h (for the checked-index fault).
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Ref.h"

namespace bw {

inline constexpr std::array<int32_t, 7> kGunPrices = {0, 1000, 2000, 3000, 4000, 5000, 6000};

// The price of gun `index`; an index outside the table throws IndexOutOfRangeError, like every
// other checked list of the game.
inline int32_t GunPrice(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= kGunPrices.size()) detail::ThrowIndexOutOfRange(index, kGunPrices.size());
  return kGunPrices[static_cast<size_t>(index)];
}

}  // namespace bw
