// The kit's rifles: one definition per rifle, in shop order. The first-person weapon fires by
// these figures and the menu's rifle cards show them, so both read this table.
// Depends on: the standard library only.
#pragma once

#include <array>
#include <string>

namespace bw::kit {

enum class RifleClass { Light, Medium, Heavy };

struct RifleDef {
  const char* name;
  RifleClass cls;
  float damage;        // hit points taken by a body hit, before hit-zone multipliers
  float zoomFov;       // vertical field of view through the scope, degrees
  float fireInterval;  // seconds between shots
  int magazine;        // rounds before a reload
  float reloadTime;    // seconds
  float swayAmount;    // how far the scope drifts, in degrees
  float range;         // metres a bullet travels
};

inline constexpr int kRifleCount = 7;

const std::array<RifleDef, kRifleCount>& Rifles();
// Rifle i; throws std::out_of_range for an index outside the catalogue.
const RifleDef& Rifle(int index);

}  // namespace bw::kit
