// Type registry and the scene-value parsers used by field registration.
// Depends on: nlohmann-json, Routine.
#include "platform/engine/TypeRegistry.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/engine/Routine.h"
#include "platform/engine/TypeName.h"

namespace bw {

using nlohmann::json;

// The search starts at the type itself and climbs the `base` chain, so a field on a derived type
// hides one of the same name on its base; within one type the field registered first wins. The
// result points into that type's `fields` vector, so don't keep it across further registration of
// that type.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

// Because the base chain is searched too, a binding may name a derived component type and an
// operation registered only on its base.
const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

// Types are compared by address, which works because the registry keeps one TypeInfo per name. A
// type counts as itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Built on first use, so registration code may run during static initialisation in whatever order
// the files start.
TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry r;
  return r;
}

// An existing entry is cleared in place rather than replaced: `base` pointers of derived types and
// the pointers in `byType_` refer to this address and must stay valid.
TypeInfo& TypeRegistry::Slot(const std::string& name, std::type_index t) {
  auto it = byName_.find(name);
  if (it == byName_.end()) it = byName_.emplace(name, std::make_unique<TypeInfo>()).first;
  TypeInfo& info = *it->second;
  // The base link is set separately by SetBase, so clearing the entry would lose it when a
  // registration function runs again.
  const TypeInfo* keepBase = info.base;
  info = TypeInfo{};
  info.name = name;
  info.cppType = t;
  info.base = keepBase;
  byType_[t] = &info;
  return info;
}

// Both types must be registered first, and nothing changes when either is missing. The links must
// not form a loop, since the lookups follow them until a null base.
void TypeRegistry::SetBase(std::string_view derived, std::string_view base) {
  auto d = byName_.find(derived);
  auto b = byName_.find(base);
  if (d == byName_.end() || b == byName_.end()) throw MissingError("cannot set base: type not registered");
  d->second->base = b->second.get();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// Ordered by registered name, as the map is sorted by it.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

namespace detail {

namespace {
// Integer, unsigned and floating values are separate JSON kinds and all reach the default.
std::string Kind(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}
}  // namespace

int32_t ParseInt(const json& j) {
  // Unsigned first: is_number_integer() is true for them too, and reading a value above the
  // signed 64-bit range as signed would wrap it into range.
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    // 2147483647 passes and 2147483648 throws.
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw FieldError("integer " + std::to_string(v) + " does not fit 32 bits");
    return static_cast<int32_t>(v);
  }
  // Negative integers from parsed text arrive here, down to -2147483648. A value written as 3.0 is
  // a floating number, so it falls through to the error below.
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      throw FieldError("integer " + std::to_string(v) + " does not fit 32 bits");
    return static_cast<int32_t>(v);
  }
  throw FieldError("expected an integer, found " + Kind(j));
}

float ParseFloat(const json& j) {
  if (!j.is_number()) throw FieldError("expected a number, found " + Kind(j));
  const double d = j.get<double>();
  // The range is tested as a double, before narrowing, because converting an out-of-range double
  // to float is undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw FieldError("number does not fit a float");
  return static_cast<float>(d);
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 24.0 gives
// "24", 1234567 gives "1.23457e+06".
std::string NumberText(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

bool ParseBool(const json& j) {
  if (!j.is_boolean()) throw FieldError("expected true or false, found " + Kind(j));
  return j.get<bool>();
}

std::string ParseString(const json& j) {
  if (!j.is_string()) throw FieldError("expected a text, found " + Kind(j));
  return j.get<std::string>();
}

Vec3 ParseVec3(const json& j) {
  if (!j.is_array() || j.size() != 3) throw FieldError("expected an array of three numbers");
  return {ParseFloat(j[0]), ParseFloat(j[1]), ParseFloat(j[2])};
}

// Names match exactly, including case. An unknown one is reported with the full table in its
// registered order.
int ParseEnum(const json& j, const std::vector<std::pair<std::string, int>>& names) {
  if (!j.is_string()) throw FieldError("expected one of the names of this setting, found " + Kind(j));
  const std::string s = j.get<std::string>();
  for (const auto& [n, v] : names)
    if (n == s) return v;
  std::string all;
  for (const auto& [n, v] : names) all += (all.empty() ? "" : ", ") + n;
  throw FieldError("unknown value '" + s + "' (expected one of: " + all + ")");
}

SceneObject* ParseObject(const json& j, FieldContext& ctx) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) throw FieldError("expected an object path, found " + Kind(j));
  return &ctx.resolve(j.get<std::string>());
}

void ForEachItem(const json& j, const std::function<void(const json&)>& fn) {
  if (!j.is_array()) throw FieldError("expected an array, found " + Kind(j));
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      fn(j[i]);
    } catch (const FieldError& e) {
      // Entries count from 0, so a number as the third item of an object list reads "entry 2:
      // expected an object path, found a number".
      throw FieldError("entry " + std::to_string(i) + ": " + e.what());
    }
  }
}

CallBinding ParseBinding(const json& j, FieldContext& ctx) {
  CallBinding b;
  // JSON null leaves the binding empty, so `bound()` is false.
  if (j.is_null()) return b;
  if (!j.is_object()) throw FieldError("expected {\"target\", \"component\", \"op\", \"args\"}, found " + Kind(j));
  // Rejecting unknown keys makes a misspelled optional "args" an error instead of a silently
  // ignored entry.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "args")
      throw FieldError("unknown key '" + it.key() + "' in a call binding");
  // Must come before the reads below: `j` is const, and indexing a const JSON object with an
  // absent key is undefined.
  if (!j.contains("target") || !j.contains("component") || !j.contains("op"))
    throw FieldError("a call binding needs \"target\", \"component\" and \"op\"");
  SceneObject* target = ParseObject(j["target"], ctx);
  // ParseObject accepts null as an unassigned reference, which a binding cannot use.
  if (!target) throw FieldError("a call binding needs a target object");
  b.target = target;
  b.component = ParseString(j["component"]);
  b.operation = ParseString(j["op"]);
  const TypeInfo* t = TypeRegistry::Global().Find(b.component);
  if (!t) throw FieldError("unknown component type '" + b.component + "'");
  const OpInfo* op = t->FindOp(b.operation);
  if (!op) throw FieldError(b.component + " has no operation '" + b.operation + "'");
  bool has = false;
  // IsA lets a component of a derived type satisfy a binding that names its base.
  for (const auto& c : target->components())
    if (c->type() && c->type()->IsA(*t)) has = true;
  if (!has) throw FieldError("object '" + target->path() + "' has no component " + b.component);
  if (j.contains("args")) {
    const json& a = j["args"];
    if (!a.is_array()) throw FieldError("\"args\" must be an array");
    for (const auto& v : a) {
      if (v.is_boolean()) b.args.emplace_back(v.get<bool>());
      else if (v.is_number_integer()) b.args.emplace_back(ParseInt(v));
      else if (v.is_number()) b.args.emplace_back(ParseFloat(v));
      else if (v.is_string()) b.args.emplace_back(v.get<std::string>());
      else throw FieldError("call arguments are numbers, booleans or texts");
    }
  }
  // Leaving out "args" equals an empty list, which fits operations without parameters.
  if (b.args.size() != op->params.size())
    throw FieldError(b.component + "." + b.operation + " takes " + std::to_string(op->params.size()) + " argument(s)");
  // Checked here so a wrong argument shows when the scene loads, not when the button is pressed.
  for (size_t i = 0; i < b.args.size(); ++i) {
    const Value& v = b.args[i];
    const char* want = nullptr;
    switch (op->params[i]) {
      case ArgKind::Int: want = std::holds_alternative<int32_t>(v) ? nullptr : "an integer"; break;
      case ArgKind::Float:
        // An integer is accepted here because FromValue widens it at the call: 2 is passed as
        // 2.0f. The reverse is refused, so 2.5 never fits an integer parameter.
        want = std::holds_alternative<float>(v) || std::holds_alternative<int32_t>(v) ? nullptr : "a number";
        break;
      case ArgKind::Bool: want = std::holds_alternative<bool>(v) ? nullptr : "true or false"; break;
      case ArgKind::String: want = std::holds_alternative<std::string>(v) ? nullptr : "a text"; break;
      case ArgKind::Object: want = "an object, which scene bindings cannot pass"; break;
    }
    if (want)
      throw FieldError("argument " + std::to_string(i + 1) + " of " + b.component + "." + b.operation + " must be " + want);
  }
  return b;
}

void ThrowNoComponent(const SceneObject& o, const char* type) {
  // Named as scene files name it when the type is registered, else by its C++ name.
  std::string name;
  // Only the typeid name text is passed in, so the entries are searched by comparing that text
  // instead of through `byType_`.
  for (const TypeInfo* t : TypeRegistry::Global().All())
    if (std::strcmp(t->cppType.name(), type) == 0) name = t->name;
  if (name.empty()) {
    name = ReadableTypeName(type);
  }
  throw FieldError("object '" + o.path() + "' has no component of the field's type (" + name + ")");
}

// Also reached when a field is set from a Value of the wrong type; `op` then holds the field's
// name.
void ThrowArgs(std::string_view op, std::string_view why) {
  throw MissingError("operation '" + std::string(op) + "': " + std::string(why));
}

void ThrowNotPlain(std::string_view field) { throw MissingError("field '" + std::string(field) + "' is not a plain value"); }

// Kept out of the header, which only forward-declares Routine; moving one needs the full type.
void StartRoutineOn(Component& c, Routine r) { c.StartRoutine(std::move(r)); }

}  // namespace detail
}  // namespace bw
