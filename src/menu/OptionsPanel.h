// OptionsPanel: the settings panel's own rows: look speed (slower / faster), invert look, and
// volume (down / up). Each press stores the choice at once under the player's option keys and
// shows it; the volume also takes effect at once. Put it on an object that stays active in the
// menu; its labels may live on the (hidden) settings panel.
// Depends on: engine, UI Label, audio AudioSource (master volume), progress PlayerOptions.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;
class Label;

class OptionsPanel : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data; every reference is optional.
  Ref<Label> lookText;
  Ref<Label> invertText;
  Ref<Label> volumeText;

  void OnStart() override;
  void LookSlower();
  void LookFaster();
  void ToggleInvertY();
  void VolumeDown();
  void VolumeUp();

 private:
  void Change(int lookStep, bool toggleInvert, int volumeStep);
  void Show();
};

}  // namespace bw
