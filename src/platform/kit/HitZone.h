// HitZone: a body part of a creature (head, heart and lungs, body, legs) on a child collider.
// Damage that reaches it goes, times `multiplier`, to the CreatureDamage on its own object or
// the nearest parent. A zone's object should not carry the tag the game gives the creature's
// body, so things that look for the body find the root's collider.
// Depends on: engine Component; CreatureDamage.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace bw {
class TypeRegistry;
}

namespace bw::kit {

class CreatureDamage;

class HitZone : public Component {
 public:
  static void Register(TypeRegistry& r);

  std::string zone = "body";  // "head", "heart", "body", "legs"
  float multiplier = 1.0f;

  // The creature this zone belongs to, or nullptr.
  CreatureDamage* creature() const;
  // Forwards damage * multiplier. Throws MissingError when the zone belongs to no creature.
  void ApplyDamage(float amount);
};

}  // namespace bw::kit
