// SceneBuilder: turns a SceneDef into a detached Scene, a slice at a time, so an asynchronous
// load can spread the work over frames and report real progress.
//
// Objects are made first (in file order, depth first), then every field is assigned, so a
// reference may name any object of the scene. Nothing runs while building: no component is
// created (OnCreate) until the engine switches to the finished scene. A fault throws SceneError
// and the partly built scene is simply dropped.
// Depends on: SceneFile, SceneObject, TypeRegistry.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/SceneFile.h"
#include "platform/engine/SceneObject.h"

namespace bw {

class SceneBuilder {
 public:
  explicit SceneBuilder(SceneDef def);
  ~SceneBuilder();

  // Does up to `budget` units of work (one object made or one object's fields assigned).
  // Returns true when the scene is complete.
  bool Step(int budget);
  // Fraction of the work done, 0 to 1.
  float progress() const;
  bool done() const { return phase_ == Phase::Done; }
  // The finished scene; only valid once done().
  std::unique_ptr<Scene> Take();
  // The finished scene while it is still held here (not yet taken); null before done().
  const Scene* built() const { return done() ? scene_.get() : nullptr; }
  const SceneDef& def() const { return def_; }

 private:
  enum class Phase { Create, Assign, Done };
  struct Pending {
    const ObjectDef* def;
    SceneObject* object;
  };
  void MakeObject(const ObjectDef& d, SceneObject* parent, const std::string& parent_path);
  void AssignFields(const Pending& p);

  SceneDef def_;
  std::unique_ptr<Scene> scene_;
  Phase phase_ = Phase::Create;
  size_t total_ = 0;
  size_t made_ = 0;
  size_t assigned_ = 0;
  // Creation walks the def tree with an explicit stack so it can pause between objects.
  struct Frame {
    const std::vector<ObjectDef>* list;
    size_t next;
    SceneObject* parent;
    std::string parentPath;
  };
  std::vector<Frame> stack_;
  std::vector<Pending> order_;
  std::unordered_map<std::string, SceneObject*> byPath_;
};

}  // namespace bw
