// splashLoading: the only code of the splash scene. Before its first frame it sets the time
// scale to 1 and, 3.5 s of scaled time later, starts loading the menu.
// Depends on: engine.
#pragma once

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class splashLoading : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnStart() override;
  void loadScene();
};

}  // namespace bw
