// The rifle table. Figures grow with price: more damage, closer zoom, steadier aim. Damage is
// set against a deer-sized animal (100 hit points, heart x3, head x4): a heart or head shot
// from any rifle drops it, body shots take two with the starter rifle and one from the
// Highland up; bigger game takes more.
// Depends on: the standard library only.
#include "platform/kit/RifleCatalog.h"

#include <stdexcept>

namespace bw::kit {

const std::array<RifleDef, kRifleCount>& Rifles() {
  static const std::array<RifleDef, kRifleCount> table = {{
      {"Fieldcraft 22", RifleClass::Light, 50, 30, 0.9f, 5, 2.2f, 1.6f, 220},
      {"Ridgeback 243", RifleClass::Light, 60, 26, 1.0f, 5, 2.3f, 1.4f, 260},
      {"Alder 270", RifleClass::Medium, 70, 22, 1.1f, 4, 2.4f, 1.2f, 300},
      {"Stag 308", RifleClass::Medium, 85, 19, 1.2f, 4, 2.5f, 1.0f, 340},
      {"Highland 7mm", RifleClass::Medium, 100, 16, 1.25f, 4, 2.6f, 0.8f, 380},
      {"Grizzly 300", RifleClass::Heavy, 120, 13, 1.4f, 3, 2.8f, 0.65f, 420},
      {"Monarch 338", RifleClass::Heavy, 150, 10, 1.5f, 3, 3.0f, 0.5f, 480},
  }};
  return table;
}

const RifleDef& Rifle(int index) {
  if (index < 0 || index >= kRifleCount) throw std::out_of_range("no rifle " + std::to_string(index));
  return Rifles()[static_cast<size_t>(index)];
}

}  // namespace bw::kit
