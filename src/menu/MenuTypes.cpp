// Menu type registration. Depends on: the menu's components.
#include "menu/MenuTypes.h"

#include "menu/splashLoading.h"

namespace bw {

void RegisterMenuTypes(TypeRegistry& r) { splashLoading::Register(r); }

}  // namespace bw
