// Standing on the ground. Depends on: SceneObject, Guard, TypeRegistry, Terrain.
#include "hunt/StandOnGround.h"

#include "platform/engine/Guard.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Terrain.h"

namespace bw {

void StandOnGround::Register(TypeRegistry& r) { r.Add<StandOnGround>("StandOnGround"); }

void StandOnGround::OnStart() {
  Guard("StandOnGround.OnStart", [&] {
    const Terrain* ground = Terrain::Active();
    if (!ground) return;
    Vec3 p = gameObject().position();
    p.y = ground->HeightAt(p.x, p.z);
    gameObject().SetPosition(p);
  });
}

}  // namespace bw
