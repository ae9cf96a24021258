// ANALYTICS: reports the start, failure and completion of a level to the analytics SDK, each
// as one event named after the stored "levelNumber" ("LevelStart7", "LevelFail0", ...). It
// lives on a scene object that survives scene loads; the hunt reaches the newest reporter
// through ANALYTICS::instance.
//
// The start report is guarded. The fail and complete reports are not: a failure in them reaches
// the caller, whose own guard then skips the caller's remaining steps.
//
// Depends on: platform/engine (Component, Ref, TypeRegistry, Log), platform/analytics,
// progress/ProgressKeys.h.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace bw {

class TypeRegistry;

class ANALYTICS : public bw::Component {
 public:
  static void Register(TypeRegistry& r);

  // The most recently created reporter; empty until one is created.
  static bw::Ref<ANALYTICS> instance;

  void OnCreate() override;

  void levelStartAnalytics();
  void levelFailAnalytics();
  void levelCompleteAnalytics();
};

}  // namespace bw
