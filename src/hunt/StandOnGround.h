// StandOnGround: puts its object on the level's ground before its first frame. Level files give
// animals their places on the map without knowing the terrain's height there; standing still
// until they first walk, they would otherwise wait inside a hill, out of every line of fire.
// Depends on: engine Component; physics Terrain.
#pragma once

#include "platform/engine/Component.h"

namespace bw {

class TypeRegistry;

class StandOnGround : public Component {
 public:
  static void Register(TypeRegistry& r);
  void OnStart() override;
};

}  // namespace bw
