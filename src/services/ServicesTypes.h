// Registration entry point of the services folder: the ad placement manager and the level
// analytics reporter. Depends on: TypeRegistry.
#pragma once

namespace bw {

class TypeRegistry;

// Registers Ads_Manager and ANALYTICS; safe to call more than once.
void RegisterServicesTypes(TypeRegistry& r);

}  // namespace bw
