// The final bullet's impact. Depends on: ClipAnimation, Animator, Collider, GameManager.
#include "hunt/BulletCamera.h"

#include "hunt/GameManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/ClipAnimation.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bw {

Ref<BulletCamera> BulletCamera::instance;

void BulletCamera::Register(TypeRegistry& r) {
  r.Add<BulletCamera>("BulletCamera")
      .ClassWide(&BulletCamera::instance)
      .Field("BloodSplash", &BulletCamera::BloodSplash)
      .Field("Camera", &BulletCamera::Camera)
      .Field("Bullet", &BulletCamera::Bullet);
}

void BulletCamera::OnCreate() {
  Guard("BulletCamera.OnCreate", [&] { instance = this; });
}

void BulletCamera::OnTriggerEnter(Collider& other) {
  Guard("BulletCamera.OnTriggerEnter", [&] {
    // Ground, trees and hit zones carry other tags; the flight goes on through them.
    if (other.tag() != "Flesh") return;
    Camera->RequireComponent<ClipAnimation>().SetEnabled(false);
    other.gameObject().child(0).RequireComponent<Animator>().Play("EnemyDie");
    BloodSplash->SetActive(true);
    Bullet->SetActive(false);
    GameManager::instance->callComplete();
  });
}

}  // namespace bw
