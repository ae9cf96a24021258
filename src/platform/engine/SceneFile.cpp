// Scene and prefab file parsing, prefab expansion and name checks.
// Depends on: nlohmann-json, TypeRegistry (to check component and field names), RegularFile.
#include "platform/engine/SceneFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/engine/RegularFile.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

using nlohmann::json;

namespace {

// The largest scene or prefab file read; the game's own are below 100 KB.
constexpr std::size_t kMaxFileBytes = 16u << 20;
// Deeper trees are refused rather than risking the stack: building, activating and freeing a
// scene walk it recursively. Real scenes stay far below this.
constexpr int kMaxObjectDepth = 128;
// A field value is a number, a text, a vector or a short list; deeper values are refused.
constexpr int kMaxValueDepth = 32;

// The documents are read into memory taken from one arena per ParseScene call and released
// together at its end. Building and freeing a large document node by node through the general
// allocator was most of a large scene's load time.
class Arena {
 public:
  void* Allocate(size_t bytes, size_t align) {
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (!blocks_.empty() && at + bytes <= kBlock) {
      used_ = at + bytes;
      return blocks_.back().get() + at;
    }
    if (bytes > kBlock / 4) {
      large_.emplace_back(new std::byte[bytes]);
      return large_.back().get();
    }
    blocks_.emplace_back(new std::byte[kBlock]);
    used_ = bytes;
    return blocks_.back().get();
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::vector<std::unique_ptr<std::byte[]>> large_;
  size_t used_ = 0;
};

thread_local Arena* tArena = nullptr;

// Makes `arena` the one documents allocate from, for the life of this object.
class ArenaScope {
 public:
  explicit ArenaScope(Arena& a) : previous_(tArena) { tArena = &a; }
  ~ArenaScope() { tArena = previous_; }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  Arena* previous_;
};

template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() noexcept = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
  T* allocate(size_t n) {
    if (!tArena) throw std::bad_alloc();
    return static_cast<T*>(tArena->Allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T*, size_t) noexcept {}  // the arena frees everything at once
  friend bool operator==(const ArenaAllocator&, const ArenaAllocator&) { return true; }
};

// A scene or prefab document. Field values are handed on as nlohmann::json (ToJson).
using Doc = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double,
                                 ArenaAllocator>;

std::string LineColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The parser's own explanation without its prefixes: "syntax error while parsing ...",
// "number overflow parsing '1e999'".
std::string ParseDetail(const nlohmann::json::exception& e) {
  std::string w = e.what();
  if (w.starts_with("[json.exception.")) {
    const size_t close = w.find("] ");
    w = close == std::string::npos ? std::string() : w.substr(close + 2);
  }
  if (w.starts_with("parse error at line ")) {
    const size_t colon = w.find(": ");
    w = colon == std::string::npos ? std::string() : w.substr(colon + 2);
  }
  return w;
}

// The standard document builder, remembering where the parser gave up: only syntax errors
// carry their position, a number too large for a double does not.
struct PlacedDomParser : nlohmann::detail::json_sax_dom_parser<Doc> {
  using json_sax_dom_parser::json_sax_dom_parser;
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& /*last_token*/, const Exception& ex) {
    failedAt = position;
    throw ex;
  }
  std::size_t failedAt = 0;
};

// Parses `text`; malformed JSON throws SceneError naming `file`, the line and the column.
Doc ParseDocument(const std::string& text, const std::string& file) {
  Doc doc;
  PlacedDomParser sax(doc);
  try {
    Doc::sax_parse(text, &sax);
  } catch (const nlohmann::json::exception& e) {
    const std::string d = ParseDetail(e);
    throw SceneError(file, LineColumn(text, sax.failedAt), d.empty() ? "malformed JSON" : "malformed JSON: " + d);
  }
  return doc;
}

// A key as one step of a JSON pointer: "~" and "/" are written "~0" and "~1".
std::string Step(const std::string& key) {
  std::string out = "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string JoinPath(const std::string& base, const std::string& name) {
  return base.empty() ? name : base + "/" + name;
}

// The parts a document value adds to a scene (see SceneLimits::maxParts), counted without
// copying it, so an oversized value is refused before it is copied.
std::size_t PartsOf(const Doc& v) {
  switch (v.type()) {
    case Doc::value_t::string: return 1 + v.get_ref<const std::string&>().size() / 16;
    case Doc::value_t::array:
    case Doc::value_t::object: {
      std::size_t n = 1;
      for (auto it = v.begin(); it != v.end(); ++it) n += PartsOf(it.value());
      return n;
    }
    default: return 1;
  }
}

// A document value as a plain json value; false when it is nested deeper than `depth` allows.
bool ToJson(const Doc& v, json& out, int depth) {
  switch (v.type()) {
    case Doc::value_t::null: out = nullptr; return true;
    case Doc::value_t::boolean: out = v.get<bool>(); return true;
    case Doc::value_t::number_integer: out = v.get<std::int64_t>(); return true;
    case Doc::value_t::number_unsigned: out = v.get<std::uint64_t>(); return true;
    case Doc::value_t::number_float: out = v.get<double>(); return true;
    case Doc::value_t::string: out = v.get_ref<const std::string&>(); return true;
    case Doc::value_t::array:
      if (depth <= 0) return false;
      out = json::array();
      for (const Doc& e : v) {
        json item;
        if (!ToJson(e, item, depth - 1)) return false;
        out.push_back(std::move(item));
      }
      return true;
    case Doc::value_t::object:
      if (depth <= 0) return false;
      out = json::object();
      for (auto it = v.begin(); it != v.end(); ++it) {
        json item;
        if (!ToJson(it.value(), item, depth - 1)) return false;
        out[it.key()] = std::move(item);
      }
      return true;
    default: return false;  // binary values cannot come from JSON text
  }
}

struct Parser {
  const PrefabSource& source;
  const SceneLimits& limits;
  std::map<std::string, Doc> prefabCache;
  std::size_t objects = 0;
  std::size_t parts = 0;

  // Counts `n` more parts of the expanded scene; past the cap the file is refused here.
  void Spend(std::size_t n, const std::string& file, const std::string& where) {
    parts += n;
    if (parts > limits.maxParts)
      Fail(file, where, "the scene expands to more than " + std::to_string(limits.maxParts) +
                            " components and field values (prefabs that multiply?)");
  }

  json Value(const Doc& v, const std::string& file, const std::string& where) {
    // Depth first: counting the parts of a very deep value would recurse as deep.
    json out;
    if (!ToJson(v, out, kMaxValueDepth)) Fail(file, where, "value nested too deeply");
    Spend(PartsOf(v), file, where);
    return out;
  }

  std::string PrefabFile(const std::string& name) const { return (source.dir / (name + ".json")).string(); }

  [[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& why) {
    throw SceneError(file, where, why);
  }

  Vec3 ReadVec3(const Doc& j, const std::string& file, const std::string& where) {
    // Each number must also fit a float: a larger one would become infinity in the transform.
    auto fits = [](const Doc& n) {
      return n.is_number() && std::fabs(n.get<double>()) <= std::numeric_limits<float>::max();
    };
    if (!j.is_array() || j.size() != 3 || !fits(j[0]) || !fits(j[1]) || !fits(j[2]))
      Fail(file, where, "expected an array of three numbers");
    return {static_cast<float>(j[0].get<double>()), static_cast<float>(j[1].get<double>()),
            static_cast<float>(j[2].get<double>())};
  }

  const Doc& Prefab(const std::string& name, const std::string& file, const std::string& where) {
    auto it = prefabCache.find(name);
    if (it != prefabCache.end()) return it->second;
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      Fail(file, where, "bad prefab name '" + name + "'");
    const std::string path = PrefabFile(name);
    std::string text;
    if (source.texts) {
      auto found = source.texts->find(name);
      if (found == source.texts->end()) Fail(file, where, "prefab '" + name + "' not found at " + path);
      text = found->second;
    } else {
      try {
        text = ReadRegularFile(path, kMaxFileBytes);
      } catch (const FileReadError& e) {
        const std::string why = e.what();
        if (why == "not found") Fail(file, where, "prefab '" + name + "' not found at " + path);
        Fail(path, "", std::string("cannot read the prefab file: ") + e.what());
      }
    }
    Doc doc = ParseDocument(text, path);
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object())
      Fail(path, "", "a prefab file must be an object with a \"root\" object");
    return prefabCache.emplace(name, std::move(doc)).first->second;
  }

  ComponentDef ReadComponent(const Doc& j, const std::string& file, const std::string& where,
                             const std::string& refBase) {
    if (!j.is_object()) Fail(file, where, "a component must be an object");
    // One pass over the keys finds every part and refuses unknown keys; asking the document
    // for each key in turn was a large part of reading a big scene.
    const Doc *type = nullptr, *enabled = nullptr, *fields = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type") type = &it.value();
      else if (k == "enabled") enabled = &it.value();
      else if (k == "fields") fields = &it.value();
      else Fail(file, where + Step(k), "unknown key '" + k + "'");
    }
    if (!type || !type->is_string()) Fail(file, where + "/type", "missing component type");
    ComponentDef c;
    c.type = type->get_ref<const std::string&>();
    c.file = file;
    c.where = where;
    const TypeInfo* t = TypeRegistry::Global().Find(c.type);
    if (!t || !t->create) Fail(file, where + "/type", "unknown component type '" + c.type + "'");
    Spend(1, file, where);
    if (enabled) {
      if (!enabled->is_boolean()) Fail(file, where + "/enabled", "expected true or false");
      c.enabled = enabled->get<bool>();
    }
    if (fields) {
      if (!fields->is_object()) Fail(file, where + "/fields", "fields must be an object");
      c.fields.reserve(fields->size());
      for (auto it = fields->begin(); it != fields->end(); ++it) {
        const std::string& k = it.key();
        const FieldInfo* fi = t->FindField(k);
        if (!fi) Fail(file, where + "/fields" + Step(k), "unknown field '" + k + "' of " + c.type);
        if (fi->isStatic || !fi->load)
          Fail(file, where + "/fields" + Step(k), "field '" + k + "' of " + c.type + " cannot be set from a scene");
        c.fields.push_back({k, Value(it.value(), file, where + "/fields" + Step(k)), refBase, {}, {}});
      }
    }
    return c;
  }

  // The parts of an OBJECT, found in one pass over its keys.
  struct ObjectKeys {
    const Doc *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr, *rotation = nullptr,
              *scale = nullptr, *components = nullptr, *children = nullptr, *prefab = nullptr, *set = nullptr;
  };

  ObjectKeys Keys(const Doc& j, const std::string& file, const std::string& where) {
    ObjectKeys keys;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Doc* v = &it.value();
      if (k == "name") keys.name = v;
      else if (k == "tag") keys.tag = v;
      else if (k == "active") keys.active = v;
      else if (k == "position") keys.position = v;
      else if (k == "rotation") keys.rotation = v;
      else if (k == "scale") keys.scale = v;
      else if (k == "components") keys.components = v;
      else if (k == "children") keys.children = v;
      else if (k == "prefab") keys.prefab = v;
      else if (k == "set") keys.set = v;
      else Fail(file, where + Step(k), "unknown key '" + k + "'");
    }
    return keys;
  }

  // Reads OBJECT `j` whose parent has scene path `parentPath`. `refBase` is where relative
  // references of this file start (the enclosing prefab root, or "" in a scene file).
  // `asName`, when not empty, is the name the object takes in the scene (a prefab root takes
  // its instance's name), so the paths below it are the ones the built scene will have.
  // `level` counts the objects above this one in the scene.
  ObjectDef ReadObject(const Doc& j, const std::string& file, const std::string& where,
                       const std::string& parentPath, const std::string& refBase, int depth, int level,
                       const std::string& asName = "") {
    if (!j.is_object()) Fail(file, where, "an object definition must be a JSON object");
    if (level >= kMaxObjectDepth) Fail(file, where, "objects nested too deeply");
    const ObjectKeys k = Keys(j, file, where);
    // A prefab instance and the root it expands to are one object: count it at the root.
    if (!k.prefab && ++objects > limits.maxObjects)
      Fail(file, where, "the scene expands to more than " + std::to_string(limits.maxObjects) +
                            " objects (prefabs that multiply?)");
    if (k.name && !k.name->is_string()) Fail(file, where + "/name", k.prefab ? "expected a text" : "missing object name");

    ObjectDef o;
    if (k.prefab) {
      if (!k.prefab->is_string()) Fail(file, where + "/prefab", "expected a prefab name");
      if (depth >= limits.maxPrefabDepth)
        Fail(file, where + "/prefab", "prefabs nested too deeply (more than " + std::to_string(limits.maxPrefabDepth) +
                                          "; a prefab includes itself?)");
      const std::string& pname = k.prefab->get_ref<const std::string&>();
      const Doc& pdoc = Prefab(pname, file, where + "/prefab");
      const std::string pfile = PrefabFile(pname);
      const Doc& proot = pdoc["root"];
      std::string instName = pname;
      if (auto n = proot.find("name"); n != proot.end() && n->is_string()) instName = n->get<std::string>();
      if (k.name) instName = k.name->get<std::string>();
      if (!asName.empty()) instName = asName;  // a prefab whose root is another prefab's instance
      o = ReadObject(proot, pfile, "/root", parentPath, JoinPath(parentPath, instName), depth + 1, level, instName);
      o.name = instName;
    } else {
      if (!k.name) Fail(file, where + "/name", "missing object name");
      if (k.set) Fail(file, where + "/set", "\"set\" is only allowed on prefab instances");
      o.name = asName.empty() ? k.name->get<std::string>() : asName;
      o.file = file;
      o.where = where;
    }
    if (o.name.find('/') != std::string::npos) Fail(file, where + "/name", "object names cannot contain '/'");
    if (k.tag) {
      if (!k.tag->is_string()) Fail(file, where + "/tag", "expected a text");
      o.tag = k.tag->get<std::string>();
    }
    if (k.active) {
      if (!k.active->is_boolean()) Fail(file, where + "/active", "expected true or false");
      o.active = k.active->get<bool>();
    }
    if (k.position) o.position = ReadVec3(*k.position, file, where + "/position");
    if (k.rotation) o.rotation = ReadVec3(*k.rotation, file, where + "/rotation");
    if (k.scale) o.scale = ReadVec3(*k.scale, file, where + "/scale");

    if (k.components) {
      if (!k.components->is_array()) Fail(file, where + "/components", "expected an array");
      o.components.reserve(o.components.size() + k.components->size());
      for (size_t i = 0; i < k.components->size(); ++i)
        o.components.push_back(ReadComponent((*k.components)[i], file, where + "/components/" + std::to_string(i), refBase));
    }
    if (k.children) {
      if (!k.children->is_array()) Fail(file, where + "/children", "expected an array");
      const std::string myPath = JoinPath(parentPath, o.name);
      o.children.reserve(o.children.size() + k.children->size());
      for (size_t i = 0; i < k.children->size(); ++i)
        o.children.push_back(ReadObject((*k.children)[i], file, where + "/children/" + std::to_string(i), myPath, refBase,
                                        depth, level + 1));
    }
    if (k.set) ApplyOverrides(o, *k.set, file, where + "/set", refBase);
    return o;
  }

  void ApplyOverrides(ObjectDef& root, const Doc& set, const std::string& file, const std::string& where,
                      const std::string& refBase) {
    if (!set.is_object()) Fail(file, where, "expected an object of \"Path#Type.field\": value");
    for (auto it = set.begin(); it != set.end(); ++it) {
      const std::string key = it.key();
      const std::string kw = where + Step(key);
      const size_t hash = key.find('#');
      const size_t dot = key.rfind('.');
      if (hash == std::string::npos || dot == std::string::npos || dot < hash)
        Fail(file, kw, "override keys look like \"Path/In/Prefab#Type.field\"");
      std::string path = key.substr(0, hash);
      const std::string type = key.substr(hash + 1, dot - hash - 1);
      const std::string field = key.substr(dot + 1);
      ObjectDef* target = &root;
      if (!path.empty() && path != ".") {
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
          ObjectDef* next = nullptr;
          for (auto& c : target->children)
            if (c.name == part) {
              next = &c;
              break;
            }
          if (!next) Fail(file, kw, "no object '" + path + "' inside the prefab");
          target = next;
        }
      }
      ComponentDef* comp = nullptr;
      for (auto& c : target->components)
        if (c.type == type) {
          comp = &c;
          break;
        }
      if (!comp) Fail(file, kw, "the prefab object '" + path + "' has no component " + type);
      const TypeInfo* t = TypeRegistry::Global().Find(type);
      const FieldInfo* fi = t ? t->FindField(field) : nullptr;
      if (!fi || fi->isStatic || !fi->load) Fail(file, kw, "unknown field '" + field + "' of " + type);
      FieldDef def{field, Value(it.value(), file, kw), refBase, file, kw};
      bool replaced = false;
      for (auto& f : comp->fields)
        if (f.name == field) {
          f = def;
          replaced = true;
        }
      if (!replaced) comp->fields.push_back(def);
    }
  }
};

size_t Count(const ObjectDef& o) {
  size_t n = 1;
  for (const auto& c : o.children) n += Count(c);
  return n;
}

}  // namespace

const std::string& FieldFile(const ComponentDef& c, const FieldDef& f) { return f.file.empty() ? c.file : f.file; }

std::string FieldPointer(const ComponentDef& c, const FieldDef& f) {
  return f.where.empty() ? c.where + "/fields" + Step(f.name) : f.where;
}

size_t SceneDef::ObjectCount() const {
  size_t n = 0;
  for (const auto& r : roots) n += Count(r);
  return n;
}

namespace {

// The first half of reading a scene: its document, checked at the top level. The current arena
// must be the one `doc` is to live in.
Doc ReadSceneDocument(const std::string& text, const std::string& file, SceneDef& s) {
  Doc doc = ParseDocument(text, file);
  if (!doc.is_object()) throw SceneError(file, "", "a scene file must be a JSON object");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "name") throw SceneError(file, Step(it.key()), "unknown key '" + it.key() + "'");
  if (!doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError(file, "/objects", "a scene file needs an \"objects\" array");
  s.file = file;
  s.name = std::filesystem::path(file).stem().string();
  return doc;
}

// The second half: every object, with its prefabs expanded.
void ReadSceneObjects(Parser& p, const Doc& doc, const std::string& file, SceneDef& s) {
  const Doc& objs = doc["objects"];
  s.roots.reserve(objs.size());
  for (size_t i = 0; i < objs.size(); ++i)
    s.roots.push_back(p.ReadObject(objs[i], file, "/objects/" + std::to_string(i), "", "", 0, 0));
}

std::string ReadSceneText(const std::filesystem::path& path) {
  try {
    return ReadRegularFile(path, kMaxFileBytes);
  } catch (const FileReadError& e) {
    const std::string why = e.what();
    throw SceneError(path.string(), "", why == "not found" ? "scene file not found" : "cannot read the scene file: " + why);
  }
}

}  // namespace

SceneDef ParseScene(const std::string& text, const std::string& file, const PrefabSource& prefabs,
                    const SceneLimits& limits) {
  // Declared in this order so the documents go before their arena.
  Arena arena;
  ArenaScope scope(arena);
  Parser p{prefabs, limits, {}};
  SceneDef s;
  const Doc doc = ReadSceneDocument(text, file, s);
  ReadSceneObjects(p, doc, file, s);
  return s;
}

SceneDef LoadSceneFile(const std::filesystem::path& path, const std::filesystem::path& prefab_dir,
                       const SceneLimits& limits) {
  return ParseScene(ReadSceneText(path), path.string(), prefab_dir, limits);
}

// What a reader keeps between its steps, in the order ParseScene declares it: the documents
// (here and in the parser's prefab cache) go before their arena.
struct SceneReader::State {
  State(const std::filesystem::path& path, const std::filesystem::path& prefabDir, const SceneLimits& l)
      : scenePath(path), prefabs(prefabDir), limits(l), parser{prefabs, limits, {}} {}
  std::filesystem::path scenePath;
  Arena arena;
  PrefabSource prefabs;
  SceneLimits limits;
  Parser parser;
  Doc doc;
  SceneDef def;
  int steps = 0;
};

SceneReader::SceneReader(const std::filesystem::path& path, const std::filesystem::path& prefab_dir,
                         const SceneLimits& limits)
    : state_(std::make_unique<State>(path, prefab_dir, limits)) {}

SceneReader::~SceneReader() = default;

bool SceneReader::Step() {
  State& st = *state_;
  if (st.steps >= 2) return true;
  ArenaScope scope(st.arena);
  const std::string file = st.scenePath.string();
  if (st.steps == 0) st.doc = ReadSceneDocument(ReadSceneText(st.scenePath), file, st.def);
  else ReadSceneObjects(st.parser, st.doc, file, st.def);
  return ++st.steps >= 2;
}

SceneDef SceneReader::Take() {
  if (state_->steps < 2) throw std::logic_error("SceneReader: the scene is not read yet");
  return std::move(state_->def);
}

}  // namespace bw
