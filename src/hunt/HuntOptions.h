// HuntOptions: puts the player's own settings into the hunt before its first frame: the
// walking player's look speed (the scene's value times the stored percentage) and invert-look,
// and the sound volume.
// Depends on: engine, kit FirstPersonController, audio AudioSource, progress PlayerOptions.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

class HuntOptions : public Component {
 public:
  static void Register(TypeRegistry& r);

  ObjectRef player;  // carries the kit's FirstPersonController

  void OnStart() override;
};

}  // namespace bw
