// The settings panel's option rows. Depends on: Engine (settings), Guard, TypeRegistry, Label,
// AudioSource, PlayerOptions.
#include "menu/OptionsPanel.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "progress/PlayerOptions.h"

namespace bw {

// Runs each option button through the same cycle: Change reads the stored options, applies one
// step and writes them back, then Show reads them again and updates the labels and the master
// volume. The panel keeps no copy of the options, so the store alone holds their state.
void OptionsPanel::Register(TypeRegistry& r) {
  r.Add<OptionsPanel>("OptionsPanel")
      .Field("lookText", &OptionsPanel::lookText)
      .Field("invertText", &OptionsPanel::invertText)
      .Field("volumeText", &OptionsPanel::volumeText)
      .Op("LookSlower", &OptionsPanel::LookSlower)
      .Op("LookFaster", &OptionsPanel::LookFaster)
      .Op("ToggleInvertY", &OptionsPanel::ToggleInvertY)
      .Op("VolumeDown", &OptionsPanel::VolumeDown)
      .Op("VolumeUp", &OptionsPanel::VolumeUp);
}

void OptionsPanel::Show() {
  const progress::PlayerOptions o = progress::ReadPlayerOptions(Settings());
  // The option is a percentage and the mixer takes a fraction: 80 becomes 0.8. OnStart comes
  // through here too, so the saved volume applies before a button is pressed.
  AudioSource::SetMasterVolume(static_cast<float>(o.volume) / 100.0f);
  // Each label is optional; one left unassigned is skipped and the others still update.
  if (Label* l = lookText.get()) l->text = "Look speed: " + std::to_string(o.lookSpeed) + "%";
  if (Label* l = invertText.get()) l->text = o.invertY ? "Invert look: On" : "Invert look: Off";
  if (Label* l = volumeText.get()) l->text = "Volume: " + std::to_string(o.volume) + "%";
}

void OptionsPanel::OnStart() {
  Guard("OptionsPanel.OnStart", [&] { Show(); });
}

// A step of 0 or a false flag leaves that option alone, so each button passes only its own change.
void OptionsPanel::Change(int lookStep, bool toggleInvert, int volumeStep) {
  progress::PlayerOptions o = progress::ReadPlayerOptions(Settings());
  o.lookSpeed += lookStep;
  if (toggleInvert) o.invertY = !o.invertY;
  o.volume += volumeStep;
  progress::WritePlayerOptions(Settings(), o);
  // Show reads the store instead of taking `o`, so the player sees the values as saved.
  Show();
}

void OptionsPanel::LookSlower() {
  Guard("OptionsPanel.LookSlower", [&] { Change(-progress::kLookSpeedStep, false, 0); });
}
void OptionsPanel::LookFaster() {
  Guard("OptionsPanel.LookFaster", [&] { Change(progress::kLookSpeedStep, false, 0); });
}
void OptionsPanel::ToggleInvertY() {
  Guard("OptionsPanel.ToggleInvertY", [&] { Change(0, true, 0); });
}
void OptionsPanel::VolumeDown() {
  Guard("OptionsPanel.VolumeDown", [&] { Change(0, false, -progress::kVolumeStep); });
}
void OptionsPanel::VolumeUp() {
  Guard("OptionsPanel.VolumeUp", [&] { Change(0, false, progress::kVolumeStep); });
}

}  // namespace bw
