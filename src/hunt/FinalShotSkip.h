// FinalShotSkip: lets the player cut the final bullet's slow flight short. While the final
// bullet flies, a tap, a click or Space moves the flight on to just short of the first animal
// body (a collider tagged "Flesh") ahead of it, so the impact, and with it the level's
// completion and its usual timing, comes at once. It only moves the recorded flight forward;
// the impact itself is the bullet camera's trigger contact as always.
// Put it on the flying object, beside its ClipAnimation.
// Depends on: engine (Input, ClipAnimation), physics queries.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {

class Collider;
class TypeRegistry;

// The first animal body (a collider tagged "Flesh" on the animal's own object) along a ray;
// trees, ground and hit zones are looked past.
struct BodyAhead {
  Collider* body = nullptr;  // valid until the end of the frame
  float distance = 0.0f;
  Vec3 point{0.0f};
};
std::optional<BodyAhead> FirstBodyAhead(const Vec3& from, const Vec3& dir, float maxDistance);

// The way `flying` moves along its recorded flight, in world space; none when it has no
// enabled flight or the flight does not move.
std::optional<Vec3> FlightDirection(const SceneObject& flying);

class FinalShotSkip : public Component {
 public:
  static void Register(TypeRegistry& r);

  // How far short of the body the skip stops, in metres: the flight then covers the last bit
  // itself, so the trigger meets the body as it would have.
  float margin = 0.6f;
  float searchDistance = 600.0f;

  void OnEnable() override;
  void OnUpdate() override;
  // Moves the flight on now; false when no body lies ahead or it already did.
  bool Skip();
  bool skipped() const { return skipped_; }

 private:
  bool skipped_ = false;
};

}  // namespace bw
