// KillCamera: frames the last animal at the end of the final bullet's flight. The view starts
// trailing the bullet (its scene pose, over the bullet's shoulder); over the last stretch of
// the flight it swings round to a standoff from the animal, on the animal's side or behind it
// and never on the shooter's side, looking at the body, and it stays there while the animal
// falls. Put it on the final bullet's view, a child of the flying object.
// Depends on: engine (SceneObject, math), physics queries, FinalShotSkip (the body ahead).
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

// Where the view ends, given the body's centre, the way the animal faces and the way the shot
// flies (neither needs to be level or of unit length). `clear`, when given, says whether a
// view from that point would see the body; blocked places are taken only when every place is
// blocked.
struct KillFrame {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
};
KillFrame FrameKill(const Vec3& centre, const Vec3& facing, const Vec3& shotDir, float standoff, float height,
                    const std::function<bool(const Vec3&)>& clear = {});

class KillCamera : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data: how far from the body's centre the view ends and how far above it, for a
  // stag-sized body (smaller and bigger game are framed nearer or further, in proportion), and
  // over how many metres of the bullet's last stretch it swings there.
  float standoff = 4.5f;
  float height = 0.8f;
  float swingDistance = 12.0f;
  float searchDistance = 600.0f;

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

  // The body being framed, once the flight has found one (null before, or when none lies ahead).
  SceneObject* target() const { return target_.get(); }
  const KillFrame& frame() const { return frame_; }
  // The standoff and height used for that body, after its size was taken into account.
  float framedStandoff() const { return framedStandoff_; }
  float framedHeight() const { return framedHeight_; }

 private:
  void FindTarget();

  Vec3 trailPosition_{0.0f};
  Quat trailRotation_{1, 0, 0, 0};
  ObjectRef target_;
  Vec3 centre_{0.0f};
  Vec3 impact_{0.0f};
  Vec3 dir_{0.0f, 0.0f, -1.0f};
  KillFrame frame_;
  float framedStandoff_ = 0.0f;
  float framedHeight_ = 0.0f;
  bool searched_ = false;
};

}  // namespace bw
