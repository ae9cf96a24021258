// GameManager: the one checkpoint of the player object and the collision count that takes the
// controls away from the third collision on. The checkpoint lives in memory only and is lost
// with the scene.
// Depends on: engine (SceneObject, Guard, Routine), UI Label, LevelManager.
#include <cstdint>
#include <string>

#include "hunt/GameManager.h"
#include "hunt/LevelManager.h"
#include "platform/engine/Guard.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace bw {

void GameManager::saveCheckPoint(SceneObject* _pos) {
  Guard("GameManager.saveCheckPoint", [&] {
    SceneObject& at = *Ref<SceneObject>(_pos);  // a missing transform faults like any null reference
    checkpointPos = at.position();
    checkpointRotation = at.eulerAngles();
  });
}

void GameManager::saveCheckPointInStart() {
  Guard("GameManager.saveCheckPointInStart", [&] {
    LevelManager& lm = *LevelManager::instance;
    const Vec3 p = lm.player->position();
    // levelNumber is widened so that a stored minimum cannot overflow when made an index.
    const Vec3 s = lm.startPos[static_cast<long long>(levelNumber) - 1].position();
    checkpointPos = Vec3(p.x, s.y, p.z);
    checkpointRotation = lm.player->eulerAngles();
  });
}

void GameManager::respawnPlayer() {
  Guard("GameManager.respawnPlayer", [&] { respawnFunction(); });
}

void GameManager::respawnFunction() {
  Guard("GameManager.respawnFunction", [&] {
    SceneObject& p = *LevelManager::instance->player;
    p.SetPosition(checkpointPos);
    p.SetEulerAngles(checkpointRotation);
  });
}

void GameManager::checkRespawnCount() {
  Guard("GameManager.checkRespawnCount", [&] {
    // The count saturates rather than wrap; no player collides two billion times.
    if (collisionCount < INT32_MAX) ++collisionCount;
    HitsCout->text = std::to_string(collisionCount);
    if (collisionCount > 2) controls->SetActive(false);
  });
}

Routine GameManager::respawnRoutine() { co_await Seconds{1.0}; }

}  // namespace bw
