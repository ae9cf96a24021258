// PlayerCollision: registration and the single-instance field. Depends on: engine.
#include "hunt/PlayerCollision.h"

#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

Ref<PlayerCollision> PlayerCollision::instance;

void PlayerCollision::Register(TypeRegistry& r) {
  r.Add<PlayerCollision>("PlayerCollision").ClassWide(&PlayerCollision::instance);
}

void PlayerCollision::OnCreate() {
  Guard("PlayerCollision.OnCreate", [&] { instance = this; });
}

}  // namespace bw
