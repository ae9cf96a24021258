// Registration of every component type in src/services. Depends on: Ads_Manager, ANALYTICS.
#include "services/ServicesTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "services/ANALYTICS.h"
#include "services/Ads_Manager.h"

namespace bw {

void RegisterServicesTypes(TypeRegistry& r) {
  Ads_Manager::Register(r);
  ANALYTICS::Register(r);
}

}  // namespace bw
