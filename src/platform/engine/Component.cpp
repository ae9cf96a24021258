// Component helpers. Depends on: Engine, TypeRegistry.
#include "platform/engine/Component.h"

#include <cstdlib>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Read before the flag changes, because the engine hears of a change in the combined state.
  // Toggling a component on an inactive object, or before its creation, just stores the flag.
  const bool was = isActiveAndEnabled();
  enabled_ = enabled;
  if (created_ && was != isActiveAndEnabled()) Engine::Current().OnActiveChanged(*this, !was);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

std::string Component::typeName() const {
  if (type_) return type_->name;
  // typeid on the dereferenced object gives its dynamic class, so an unregistered component still
  // gets a usable name in log lines.
  return ReadableTypeName(typeid(*this).name());
}

void Component::Invoke(std::string_view operation, double seconds) {
  Engine::Current().ScheduleCall(*this, operation, seconds);
}

void Component::StartRoutine(Routine routine) { Engine::Current().StartRoutine(*this, std::move(routine)); }

void Component::Destroy(SceneObject& object) { Engine::Current().Destroy(object); }

}  // namespace bw
