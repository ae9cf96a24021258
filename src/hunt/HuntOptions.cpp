// The player's settings in the hunt. Depends on: Engine (settings), Guard, TypeRegistry,
// FirstPersonController, AudioSource, PlayerOptions.
#include "hunt/HuntOptions.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/FirstPersonController.h"
#include "progress/PlayerOptions.h"

namespace bw {

// Reads the stored options once, in OnStart, and writes them to the sound system and the walking
// controller; the volume goes first, so it does not depend on the player object.
void HuntOptions::Register(TypeRegistry& r) {
  r.Add<HuntOptions>("HuntOptions").Field("player", &HuntOptions::player);
}

void HuntOptions::OnStart() {
  Guard("HuntOptions.OnStart", [&] {
    const progress::PlayerOptions o = progress::ReadPlayerOptions(Settings());
    AudioSource::SetMasterVolume(static_cast<float>(o.volume) / 100.0f);
    auto& walker = player->RequireComponent<kit::FirstPersonController>();
    // Scales the value already there, so it must run once per load: 2.0 at a stored 150 becomes
    // 3.0, and a second pass would make it 4.5.
    walker.lookSensitivity *= static_cast<float>(o.lookSpeed) / 100.0f;
    walker.invertY = o.invertY;
  });
}

}  // namespace bw
