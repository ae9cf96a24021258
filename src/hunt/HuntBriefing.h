// HuntBriefing: the start panel's briefing. While the panel shows, it names the level ("Level
// 7"), lists the animals of the roster by kind and count ("2 stags, 1 boar") and gives the time
// allowed, as the level timer will count it; it also writes the level number into the badge
// that the pause and level-failed screens show. Kinds come from the animals' object names
// without their trailing digits ("Stag03" is a stag).
// Depends on: engine, UI Label, progress keys; hunt Animals, timecontrol.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;
class Label;
class timecontrol;

class HuntBriefing : public Component {
 public:
  static void Register(TypeRegistry& r);

  // Scene data; every reference is optional.
  Ref<Label> title;
  Ref<Label> animalsText;
  Ref<Label> timeText;
  Ref<Label> badge;
  Ref<timecontrol> timer;

  void OnUpdate() override;

  // "2 stags, 1 boar" from object names, in order of first appearance.
  static std::string DescribeAnimals(const std::vector<std::string>& names);
  // "3:45" for 225 s (whole seconds rounded up, as the clock shows them).
  static std::string FormatClock(float seconds);

 private:
  bool written_ = false;
};

}  // namespace bw
