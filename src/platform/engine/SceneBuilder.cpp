// Incremental scene building. Depends on: SceneFile, TypeRegistry, Engine (object registry).
#include "platform/engine/SceneBuilder.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

// Builds a scene from its definition in two passes, a few objects per Step call. The first walks
// the definition tree with stack_, makes each object with its components, and records it in order_
// and byPath_; the second goes through order_ and loads the fields, when references can already
// find any object. stack_ and order_ hold pointers into def_, so def_ must not change while
// building. Call Step until it returns true, then Take.
SceneBuilder::SceneBuilder(SceneDef def) : def_(std::move(def)), scene_(std::make_unique<Scene>(def_.name)) {
  total_ = def_.ObjectCount();
  stack_.push_back({&def_.roots, 0, nullptr, ""});
}

SceneBuilder::~SceneBuilder() = default;

float SceneBuilder::progress() const {
  if (total_ == 0) return phase_ == Phase::Done ? 1.0f : 0.0f;
  // Each object counts twice, once made and once assigned: with 4 objects all made and 2 assigned,
  // 6 / 8 gives 0.75.
  return static_cast<float>(made_ + assigned_) / static_cast<float>(2 * total_);
}

void SceneBuilder::MakeObject(const ObjectDef& d, SceneObject* parent, const std::string& parent_path) {
  SceneObject& o = parent ? parent->CreateChild(d.name) : scene_->CreateObject(d.name);
  o.SetTag(d.tag);
  o.activeSelf_ = d.active;
  o.SetLocalPosition(d.position);
  o.SetLocalEulerAngles(d.rotation);
  o.SetLocalScale(d.scale);
  // Components are added in definition order because AssignFields pairs them with their
  // definitions by index.
  for (const auto& cd : d.components) {
    const TypeInfo* t = TypeRegistry::Global().Find(cd.type);
    if (!t || !t->create) throw SceneError(cd.file, cd.where + "/type", "unknown component type '" + cd.type + "'");
    Component& c = o.AddComponent(*t);
    c.enabled_ = cd.enabled;
  }
  const std::string path = parent_path.empty() ? d.name : parent_path + "/" + d.name;
  byPath_.emplace(path, &o);  // the first of equally named siblings wins
  order_.push_back({&d, &o});
  ++made_;
  // Pushed on top of the stack, so these children are made before the object's next sibling.
  if (!d.children.empty()) stack_.push_back({&d.children, 0, &o, path});
}

void SceneBuilder::AssignFields(const Pending& p) {
  const ObjectDef& d = *p.def;
  for (size_t i = 0; i < d.components.size(); ++i) {
    const ComponentDef& cd = d.components[i];
    Component* c = p.object->components()[i].get();
    for (const FieldDef& f : cd.fields) {
      const FieldInfo* fi = c->type()->FindField(f.name);
      if (!fi || !fi->load) throw SceneError(FieldFile(cd, f), FieldPointer(cd, f), "unknown field '" + f.name + "' of " + cd.type);
      FieldContext ctx;
      // A leading '/' starts from the top of the scene; other paths are relative to refBase. With
      // refBase "Deer", "Head" gives "Deer/Head", "." or an empty string gives "Deer", and "/Lake"
      // gives "Lake".
      ctx.resolve = [&](const std::string& raw) -> SceneObject& {
        std::string path;
        if (!raw.empty() && raw[0] == '/') path = raw.substr(1);
        else if (f.refBase.empty()) path = raw;
        else if (raw.empty() || raw == ".") path = f.refBase;
        else path = f.refBase + "/" + raw;
        auto it = byPath_.find(path);
        if (it == byPath_.end()) throw FieldError("no object at path '" + path + "'");
        return *it->second;
      };
      try {
        fi->load(c, f.value, ctx);
      } catch (const FieldError& e) {
        throw SceneError(FieldFile(cd, f), FieldPointer(cd, f), e.what());
      } catch (const SceneError&) {
        throw;
      } catch (const std::exception& e) {
        throw SceneError(FieldFile(cd, f), FieldPointer(cd, f), std::string("bad value: ") + e.what());
      }
    }
  }
  ++assigned_;
}

// Phase changes cost no budget: with 3 objects, Step(4) makes all three and assigns the first, and
// Step(2) then assigns the other two and returns true.
bool SceneBuilder::Step(int budget) {
  while (budget > 0 && phase_ != Phase::Done) {
    if (phase_ == Phase::Create) {
      if (stack_.empty()) {
        phase_ = Phase::Assign;
        continue;
      }
      Frame& top = stack_.back();
      if (top.next >= top.list->size()) {
        stack_.pop_back();
        continue;
      }
      // next moves on before MakeObject runs, since a push there may leave `top` dangling.
      const ObjectDef& d = (*top.list)[top.next++];
      SceneObject* parent = top.parent;
      const std::string parentPath = top.parentPath;  // copy: MakeObject may grow the stack
      MakeObject(d, parent, parentPath);
      --budget;
    } else {
      if (assigned_ >= order_.size()) {
        phase_ = Phase::Done;
        continue;
      }
      AssignFields(order_[assigned_]);
      --budget;
    }
  }
  // Finishing needs no budget: a slice that did the last unit of work completes the scene, so a
  // load does not wait an extra frame at full progress.
  if (phase_ == Phase::Assign && assigned_ >= order_.size()) phase_ = Phase::Done;
  return phase_ == Phase::Done;
}

// Afterwards scene_ is null, so built() returns null although done() stays true.
std::unique_ptr<Scene> SceneBuilder::Take() { return std::move(scene_); }

}  // namespace bw
