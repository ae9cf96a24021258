// Recorded moves and pose copies. Depends on: Engine (time), TypeRegistry.
#include "platform/engine/ClipAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void ClipAnimation::Register(TypeRegistry& r) {
  r.Add<ClipAnimation>("ClipAnimation")
      .Field("fromPosition", &ClipAnimation::fromPosition)
      .Field("toPosition", &ClipAnimation::toPosition)
      .Field("fromRotation", &ClipAnimation::fromRotation)
      .Field("toRotation", &ClipAnimation::toRotation)
      .Field("duration", &ClipAnimation::duration)
      .Field("loop", &ClipAnimation::loop);
}

void ClipAnimation::OnEnable() {
  // Time zero gives the start pose, and applying it here shows it at once rather than after the
  // next OnUpdate.
  time_ = 0;
  Apply();
}

void ClipAnimation::Seek(double seconds) {
  time_ = seconds > 0 ? seconds : 0;
  Apply();
}

void ClipAnimation::OnUpdate() {
  time_ += GameTime().deltaTime();
  Apply();
}

void ClipAnimation::Apply() {
  // A zero or negative duration counts as a microsecond, which keeps the division valid.
  const double d = std::max(1e-6, static_cast<double>(duration));
  double t = time_ / d;
  // With a duration of 2, 5 seconds gives 2.5: looping keeps the fraction 0.5, halfway, while a
  // single play clamps to 1 and holds the end pose.
  t = loop ? t - std::floor(t) : std::min(1.0, t);
  const float f = static_cast<float>(t);
  gameObject().SetLocalPosition(glm::mix(fromPosition, toPosition, f));
  // slerp takes the shorter way round, so 0 to 270 degrees about one axis turns 90 degrees
  // backwards.
  gameObject().SetLocalRotation(glm::slerp(QuatFromEuler(fromRotation), QuatFromEuler(toRotation), f));
}

void CopyPose::Register(TypeRegistry& r) { r.Add<CopyPose>("CopyPose").Field("source", &CopyPose::source); }

void CopyPose::OnEnable() {
  SceneObject* s = source.get();
  // Without a source the object keeps its own pose.
  if (!s) return;
  gameObject().SetPosition(s->position());
  gameObject().SetRotation(s->rotation());
}

}  // namespace bw
