// CreatureDamage: a creature's hit points and the kit's damage routine. ApplyDamage runs, in this
// order: nothing at all when the hit points are already at or below 0; otherwise the hit points
// drop by the damage and the creature reacts (its AI is alerted and flinches); if it still has
// hit points the call ends; else the kit's own death handling runs (the animal's AI is disabled,
// so it stops where it is, and `deathState` plays when set), then the hook OnKilled.
// The kit never destroys the creature or its object: a game may keep it for as long as it likes.
// ApplyDamage has no guard: a fault in OnKilled travels to whoever dealt the damage.
// Wounds: the hit routine records where each shot struck a living creature, and a wounded
// creature leaves blood on the ground every stride or so; both are for drawing (a mark on the
// coat, a spray, a trail) and change nothing else.
// Depends on: engine Component, Animator; AnimalAI.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

#include "platform/engine/Component.h"
#include "platform/engine/Rendering.h"

namespace bw {
class TypeRegistry;
}

namespace bw::kit {

class AnimalAI;

class CreatureDamage : public BloodMarks {
 public:
  static void Register(TypeRegistry& r);

  // Scene data.
  float hitPoints = 100.0f;
  std::string deathState;  // animator state the kit plays at death; empty leaves it to the game

  // The damage routine. Negative or non-finite damage counts as none.
  void ApplyDamage(float amount);

  bool alive() const { return hitPoints > 0.0f; }

  // Records a hit at a world point (the hit routine calls this for shots that strike a living
  // creature). Keeps the newest kMaxWounds; the trail keeps at most kMaxTrail drops.
  void AddWound(const Vec3& worldPoint, const Vec3& outward);
  static constexpr std::size_t kMaxWounds = 6, kMaxTrail = 40;

  void OnUpdate() override;
  // The creature's AI: on this object, else nullptr.
  AnimalAI* ai() const;

 protected:
  // Called once, when a hit takes the last hit points, after the kit's death handling.
  virtual void OnKilled() {}

 private:
  void React();
  void HandleDeath();
};

}  // namespace bw::kit
