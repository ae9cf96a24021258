// Registration of the progress folder: the stand-in carrier of GUIManager.totalLevel.
// Depends on: TypeRegistry, Component, LevelCount.
#include "progress/ProgressTypes.h"

#include <typeindex>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "progress/LevelCount.h"

namespace bw {

namespace {

// Holds no state; it exists only so that the class-wide level count has a registered owner
// named like the menu controller that will own it.
class LevelCountCarrier : public Component {};

}  // namespace

void RegisterProgressTypes(TypeRegistry& r) {
  // A later, real GUIManager registration must win even if this runs again afterwards.
  if (const TypeInfo* existing = r.Find("GUIManager");
      existing && existing->cppType != std::type_index(typeid(LevelCountCarrier)))
    return;
  r.Add<LevelCountCarrier>("GUIManager").Static("totalLevel", &progress::LevelCount::totalLevel);
}

}  // namespace bw
