// Type registration: every component type registers its name, a factory, its fields (so scene
// files assign them by the names used in code) and its named operations (so delayed calls,
// buttons and scripted runs call them by their exact text name). Class-wide fields register
// too, so scripted runs can read and write them.
//
// Usage, in the component's .cpp:
//   void GameManager::Register(TypeRegistry& r) {
//     r.Add<GameManager>("GameManager")
//         .Field("levelNumber", &GameManager::levelNumber)
//         .Field("pauseMenu", &GameManager::pauseMenu)
//         .Static("ZoomPress", &GameManager::ZoomPress)
//         .ClassWide(&GameManager::instance)
//         .Op("OnPauseClick", &GameManager::OnPauseClick);
//   }
// Depends on: Component, SceneObject, Ref, Value, nlohmann-json (forward declared only).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/ClassWideFields.h"
#include "platform/engine/Component.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Value.h"

namespace bw {

class Routine;

// A field value in a scene file that does not fit the field: the scene loader adds the file and
// the place.
struct FieldError : EngineError {
  using EngineError::EngineError;
};

// Resolves object paths written in a scene or prefab file.
struct FieldContext {
  // Returns the object at `path` or throws FieldError naming the path.
  std::function<SceneObject&(const std::string& path)> resolve;
};

// A button's or event's binding to a named operation of a component on some object.
struct CallBinding {
  ObjectRef target;
  std::string component;  // registered type name
  std::string operation;
  std::vector<Value> args;
  bool bound() const { return !operation.empty(); }
};

enum class FieldKind { Int, Float, Bool, String, Vec3, Enum, Object, Component, ObjectList, ComponentList, Binding };

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool isStatic = false;
  // Assigns the field from scene data; throws FieldError.
  std::function<void(Component*, const nlohmann::json&, FieldContext&)> load;
  // Reads and writes plain values (Int, Float, Bool, String, Enum); unset for other kinds.
  std::function<Value(const Component*)> get;
  std::function<void(Component*, const Value&)> set;
  // The object held by a reference field (entry `index` for lists); throws when null or out of
  // range. Unset for plain fields.
  std::function<SceneObject&(const Component*, long long index)> object;
  // The component held by a component-reference field; unset for other kinds.
  std::function<Component&(const Component*, long long index)> component;
};

enum class ArgKind { Int, Float, Bool, String, Object };

struct OpInfo {
  std::string name;
  std::vector<ArgKind> params;
  // Calls the operation with converted arguments; throws MissingError for a wrong argument
  // count or type. Operations that are routines start the routine on the component.
  std::function<void(Component&, std::span<const Value>)> invoke;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
};

namespace detail {
int32_t ParseInt(const nlohmann::json& j);
float ParseFloat(const nlohmann::json& j);
std::string NumberText(double v);  // shortest form: 24, 0.5
bool ParseBool(const nlohmann::json& j);
std::string ParseString(const nlohmann::json& j);
Vec3 ParseVec3(const nlohmann::json& j);
int ParseEnum(const nlohmann::json& j, const std::vector<std::pair<std::string, int>>& names);
// nullptr for JSON null (an unassigned reference); throws FieldError for other non-paths.
SceneObject* ParseObject(const nlohmann::json& j, FieldContext& ctx);
void ForEachItem(const nlohmann::json& j, const std::function<void(const nlohmann::json&)>& fn);
CallBinding ParseBinding(const nlohmann::json& j, FieldContext& ctx);
[[noreturn]] void ThrowNoComponent(const SceneObject& o, const char* type);
[[noreturn]] void ThrowArgs(std::string_view op, std::string_view why);
[[noreturn]] void ThrowNotPlain(std::string_view field);
void StartRoutineOn(Component& c, Routine r);

template <class X>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<Ref<X>> : std::true_type {
  using Target = X;
};
template <class X>
struct IsRefList : std::false_type {};
template <class X>
struct IsRefList<RefList<X>> : std::true_type {
  using Target = X;
};

template <class X>
X FromValue(const Value& v, std::string_view op) {
  using D = std::remove_cvref_t<X>;
  if constexpr (std::is_same_v<D, int32_t> || std::is_same_v<D, int>) {
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    ThrowArgs(op, "expected an integer");
  } else if constexpr (std::is_same_v<D, float>) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int32_t>(&v)) return static_cast<float>(*i);
    ThrowArgs(op, "expected a number");
  } else if constexpr (std::is_same_v<D, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    ThrowArgs(op, "expected true or false");
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    ThrowArgs(op, "expected a text");
  } else if constexpr (std::is_same_v<D, SceneObject*>) {
    if (auto* r = std::get_if<ObjectRef>(&v)) return r->get();
    ThrowArgs(op, "expected an object");
  } else if constexpr (std::is_same_v<D, SceneObject>) {
    if (auto* r = std::get_if<ObjectRef>(&v)) return **r;
    ThrowArgs(op, "expected an object");
  } else {
    static_assert(sizeof(X) == 0, "unsupported operation argument type");
  }
}

template <class X>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<X>;
  if constexpr (std::is_same_v<D, int32_t> || std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else return ArgKind::Object;
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    FillField<M>(f, [member](Component* c) -> M& { return static_cast<T*>(c)->*member; },
                 [member](const Component* c) -> const M& { return static_cast<const T*>(c)->*member; });
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Limits the number field added last to [lo, hi]: a scene value outside is a FieldError.
  TypeBuilder& Within(double lo, double hi) {
    FieldInfo& f = info_.fields.back();
    f.load = [load = f.load, lo, hi](Component* c, const nlohmann::json& j, FieldContext& ctx) {
      load(c, j, ctx);
      const double v = detail::ParseFloat(j);
      if (v < lo || v > hi)
        throw FieldError("expected a number from " + detail::NumberText(lo) + " to " + detail::NumberText(hi) +
                         ", found " + detail::NumberText(v));
    };
    return *this;
  }

  // An enum field written in scene files by name.
  template <class E>
  TypeBuilder& EnumField(std::string name, E T::*member, std::vector<std::pair<std::string, E>> names) {
    std::vector<std::pair<std::string, int>> table;
    for (auto& [n, e] : names) table.emplace_back(n, static_cast<int>(e));
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Enum;
    f.load = [member, table](Component* c, const nlohmann::json& j, FieldContext&) {
      static_cast<T*>(c)->*member = static_cast<E>(detail::ParseEnum(j, table));
    };
    f.get = [member](const Component* c) -> Value {
      return static_cast<int32_t>(static_cast<const T*>(c)->*member);
    };
    f.set = [member, n = f.name](Component* c, const Value& v) {
      static_cast<T*>(c)->*member = static_cast<E>(detail::FromValue<int32_t>(v, n));
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A class-wide field: read and written by scripted runs, never by scene files. It joins
  // ClassWideFields, so one ResetAll clears it.
  template <class M>
  TypeBuilder& Static(std::string name, M* variable) {
    ClassWideFields::Track(variable);
    FieldInfo f;
    f.name = std::move(name);
    f.isStatic = true;
    FillField<M>(f, [variable](Component*) -> M& { return *variable; },
                 [variable](const Component*) -> const M& { return *variable; });
    f.load = nullptr;
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A class-wide field that scripted runs do not name (an `instance` reference): only joins
  // ClassWideFields.
  template <class M>
  TypeBuilder& ClassWide(M* variable) {
    ClassWideFields::Track(variable);
    return *this;
  }

  template <class R, class... A>
  TypeBuilder& Op(std::string name, R (T::*fn)(A...)) {
    OpInfo op;
    op.name = name;
    op.params = {detail::ArgKindOf<A>()...};
    op.invoke = [fn, name](Component& c, std::span<const Value> args) {
      if (args.size() != sizeof...(A)) detail::ThrowArgs(name, "wrong number of arguments");
      CallWith(static_cast<T&>(c), fn, args, name, std::index_sequence_for<A...>{});
    };
    info_.ops.push_back(std::move(op));
    return *this;
  }

 private:
  template <class R, class... A, size_t... I>
  static void CallWith(T& obj, R (T::*fn)(A...), std::span<const Value> args, const std::string& name,
                       std::index_sequence<I...>) {
    if constexpr (std::is_same_v<R, Routine>) {
      detail::StartRoutineOn(obj, (obj.*fn)(detail::FromValue<A>(args[I], name)...));
    } else {
      (void)(obj.*fn)(detail::FromValue<A>(args[I], name)...);
    }
  }

  template <class M, class Get, class CGet>
  static void FillField(FieldInfo& f, Get ref, CGet cref) {
    const std::string fname = f.name;
    if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, float> || std::is_same_v<M, bool> ||
                  std::is_same_v<M, std::string>) {
      f.kind = std::is_same_v<M, int32_t> ? FieldKind::Int
               : std::is_same_v<M, float> ? FieldKind::Float
               : std::is_same_v<M, bool>  ? FieldKind::Bool
                                          : FieldKind::String;
      f.load = [ref](Component* c, const nlohmann::json& j, FieldContext&) {
        if constexpr (std::is_same_v<M, int32_t>) ref(c) = detail::ParseInt(j);
        else if constexpr (std::is_same_v<M, float>) ref(c) = detail::ParseFloat(j);
        else if constexpr (std::is_same_v<M, bool>) ref(c) = detail::ParseBool(j);
        else ref(c) = detail::ParseString(j);
      };
      f.get = [cref](const Component* c) -> Value { return cref(c); };
      f.set = [ref, fname](Component* c, const Value& v) { ref(c) = detail::FromValue<M>(v, fname); };
    } else if constexpr (std::is_same_v<M, Vec3>) {
      f.kind = FieldKind::Vec3;
      f.load = [ref](Component* c, const nlohmann::json& j, FieldContext&) { ref(c) = detail::ParseVec3(j); };
    } else if constexpr (std::is_same_v<M, CallBinding>) {
      f.kind = FieldKind::Binding;
      f.load = [ref](Component* c, const nlohmann::json& j, FieldContext& ctx) { ref(c) = detail::ParseBinding(j, ctx); };
    } else if constexpr (detail::IsRef<M>::value) {
      using X = typename detail::IsRef<M>::Target;
      f.kind = std::is_same_v<X, SceneObject> ? FieldKind::Object : FieldKind::Component;
      f.load = [ref](Component* c, const nlohmann::json& j, FieldContext& ctx) { ref(c) = Resolve<X>(j, ctx); };
      f.object = [cref](const Component* c, long long) -> SceneObject& {
        if constexpr (std::is_same_v<X, SceneObject>) return *cref(c);
        else return (*cref(c)).gameObject();
      };
      if constexpr (!std::is_same_v<X, SceneObject>)
        f.component = [cref](const Component* c, long long) -> Component& { return *cref(c); };
    } else if constexpr (detail::IsRefList<M>::value) {
      using X = typename detail::IsRefList<M>::Target;
      f.kind = std::is_same_v<X, SceneObject> ? FieldKind::ObjectList : FieldKind::ComponentList;
      f.load = [ref](Component* c, const nlohmann::json& j, FieldContext& ctx) {
        M list;
        detail::ForEachItem(j, [&](const nlohmann::json& item) { list.push_back(Resolve<X>(item, ctx)); });
        ref(c) = std::move(list);
      };
      f.object = [cref](const Component* c, long long i) -> SceneObject& {
        if constexpr (std::is_same_v<X, SceneObject>) return cref(c)[i];
        else return cref(c)[i].gameObject();
      };
      if constexpr (!std::is_same_v<X, SceneObject>)
        f.component = [cref](const Component* c, long long i) -> Component& { return cref(c)[i]; };
    } else {
      static_assert(sizeof(M) == 0, "unsupported field type");
    }
  }

  template <class X>
  static Ref<X> Resolve(const nlohmann::json& j, FieldContext& ctx) {
    SceneObject* o = detail::ParseObject(j, ctx);
    if (!o) return {};
    if constexpr (std::is_same_v<X, SceneObject>) {
      return Ref<X>(o);
    } else {
      X* comp = o->GetComponent<X>();
      if (!comp) detail::ThrowNoComponent(*o, typeid(X).name());
      return Ref<X>(comp);
    }
  }

  TypeInfo& info_;
};

class TypeRegistry {
 public:
  // The process-wide registry.
  static TypeRegistry& Global();

  // Registers T under `name`. Registering the same name again returns the existing entry's
  // builder after clearing it, so registration functions may run more than once.
  template <class T>
  TypeBuilder<T> Add(std::string name) {
    TypeInfo& info = Slot(name, typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    return TypeBuilder<T>(info);
  }

  // Declares that `derived` inherits the fields and operations of `base`.
  void SetBase(std::string_view derived, std::string_view base);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index t) const;
  template <class T>
  const TypeInfo* Of() const {
    return Find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> All() const;

 private:
  TypeInfo& Slot(const std::string& name, std::type_index t);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace bw
