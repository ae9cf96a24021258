// BulletCamera: the trigger on the final bullet's flying camera. When the trigger meets a
// collider tagged "Flesh" (an animal's body), the recorded flight stops, the animal plays its
// death animation, the blood shows, the bullet model hides and the level completion begins. It
// keeps no state: every "Flesh" contact runs the impact again.
// Depends on: engine (ClipAnimation, Animator), physics Collider; hunt GameManager.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

class BulletCamera : public Component {
 public:
  static void Register(TypeRegistry& r);

  static Ref<BulletCamera> instance;

  // Scene data, in declaration order.
  ObjectRef BloodSplash;
  ObjectRef Camera;
  ObjectRef Bullet;

  void OnCreate() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace bw
