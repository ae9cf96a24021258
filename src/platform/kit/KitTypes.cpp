// Registration of the kit's component types. Depends on: TypeRegistry, the kit components.
#include "platform/kit/KitTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/kit/WeaponSway.h"

namespace bw {

void RegisterKitTypes(TypeRegistry& r) { WeaponSway::Register(r); }

}  // namespace bw
