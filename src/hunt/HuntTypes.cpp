// Registration of the hunt's component types. Depends on: TypeRegistry, the hunt components.
#include "hunt/HuntTypes.h"

#include "hunt/GameManager.h"
#include "hunt/LevelManager.h"
#include "hunt/PlayerCollision.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void RegisterHuntTypes(TypeRegistry& r) {
  GameManager::Register(r);
  LevelManager::Register(r);
  PlayerCollision::Register(r);
}

}  // namespace bw
