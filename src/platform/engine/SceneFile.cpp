// Scene and prefab file parsing, prefab expansion and name checks.
// Depends on: nlohmann-json, TypeRegistry (to check component and field names).
#include "platform/engine/SceneFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "platform/engine/Errors.h"
#include "platform/engine/TypeRegistry.h"

namespace bw {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 16;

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

// The parser's own explanation without its prefix: "syntax error while parsing ...".
std::string ParseDetail(const nlohmann::json::parse_error& e) {
  const std::string w = e.what();
  const size_t col = w.find("column ");
  const size_t colon = col == std::string::npos ? std::string::npos : w.find(": ", col);
  return colon == std::string::npos ? std::string() : w.substr(colon + 2);
}

std::string MalformedReason(const nlohmann::json::parse_error& e) {
  const std::string d = ParseDetail(e);
  return d.empty() ? "malformed JSON" : "malformed JSON: " + d;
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

struct Parser {
  std::filesystem::path prefabDir;
  std::map<std::string, json> prefabCache;

  [[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& why) {
    throw SceneError(file, where, why);
  }

  Vec3 ReadVec3(const json& j, const std::string& file, const std::string& where) {
    // Each number must also fit a float: a larger one would become infinity in the transform.
    auto fits = [](const json& n) {
      return n.is_number() && std::fabs(n.get<double>()) <= std::numeric_limits<float>::max();
    };
    if (!j.is_array() || j.size() != 3 || !fits(j[0]) || !fits(j[1]) || !fits(j[2]))
      Fail(file, where, "expected an array of three numbers");
    return {static_cast<float>(j[0].get<double>()), static_cast<float>(j[1].get<double>()),
            static_cast<float>(j[2].get<double>())};
  }

  const json& Prefab(const std::string& name, const std::string& file, const std::string& where) {
    auto it = prefabCache.find(name);
    if (it != prefabCache.end()) return it->second;
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      Fail(file, where, "bad prefab name '" + name + "'");
    const auto path = prefabDir / (name + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(file, where, "prefab '" + name + "' not found at " + path.string());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    json doc;
    try {
      doc = json::parse(text);
    } catch (const json::parse_error& e) {
      Fail(path.string(), LineColumn(text, e.byte), MalformedReason(e));
    }
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object())
      Fail(path.string(), "", "a prefab file must be an object with a \"root\" object");
    return prefabCache.emplace(name, std::move(doc)).first->second;
  }

  ComponentDef ReadComponent(const json& j, const std::string& file, const std::string& where,
                             const std::string& refBase) {
    if (!j.is_object()) Fail(file, where, "a component must be an object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
        Fail(file, where + Step(it.key()), "unknown key '" + it.key() + "'");
    if (!j.contains("type") || !j["type"].is_string()) Fail(file, where + "/type", "missing component type");
    ComponentDef c;
    c.type = j["type"].get<std::string>();
    c.file = file;
    c.where = where;
    const TypeInfo* t = TypeRegistry::Global().Find(c.type);
    if (!t || !t->create) Fail(file, where + "/type", "unknown component type '" + c.type + "'");
    if (j.contains("enabled")) {
      if (!j["enabled"].is_boolean()) Fail(file, where + "/enabled", "expected true or false");
      c.enabled = j["enabled"].get<bool>();
    }
    if (j.contains("fields")) {
      const json& f = j["fields"];
      if (!f.is_object()) Fail(file, where + "/fields", "fields must be an object");
      for (auto it = f.begin(); it != f.end(); ++it) {
        const std::string fw = where + "/fields" + Step(it.key());
        const FieldInfo* fi = t->FindField(it.key());
        if (!fi) Fail(file, fw, "unknown field '" + it.key() + "' of " + c.type);
        if (fi->isStatic || !fi->load) Fail(file, fw, "field '" + it.key() + "' of " + c.type + " cannot be set from a scene");
        c.fields.push_back({it.key(), it.value(), refBase, file, fw});
      }
    }
    return c;
  }

  // Reads OBJECT `j` whose parent has scene path `parentPath`. `refBase` is where relative
  // references of this file start (the enclosing prefab root, or "" in a scene file).
  // `asName`, when not empty, is the name the object takes in the scene (a prefab root takes
  // its instance's name), so the paths below it are the ones the built scene will have.
  ObjectDef ReadObject(const json& j, const std::string& file, const std::string& where,
                       const std::string& parentPath, const std::string& refBase, int depth,
                       const std::string& asName = "") {
    static const char* kKeys[] = {"name", "tag", "active", "position", "rotation", "scale",
                                  "components", "children", "prefab", "set"};
    if (!j.is_object()) Fail(file, where, "an object definition must be a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) Fail(file, where + Step(it.key()), "unknown key '" + it.key() + "'");
    }

    ObjectDef o;
    std::string ownBase = refBase;
    if (j.contains("prefab")) {
      if (!j["prefab"].is_string()) Fail(file, where + "/prefab", "expected a prefab name");
      if (depth >= kMaxPrefabDepth) Fail(file, where + "/prefab", "prefabs nested too deeply (a prefab includes itself?)");
      const std::string pname = j["prefab"].get<std::string>();
      const json& pdoc = Prefab(pname, file, where + "/prefab");
      const std::string pfile = (prefabDir / (pname + ".json")).string();
      const json& proot = pdoc["root"];
      std::string instName = proot.contains("name") && proot["name"].is_string() ? proot["name"].get<std::string>() : pname;
      if (j.contains("name")) {
        if (!j["name"].is_string()) Fail(file, where + "/name", "expected a text");
        instName = j["name"].get<std::string>();
      }
      if (!asName.empty()) instName = asName;  // a prefab whose root is another prefab's instance
      const std::string instPath = JoinPath(parentPath, instName);
      o = ReadObject(proot, pfile, "/root", parentPath, instPath, depth + 1, instName);
      o.name = instName;
      ownBase = refBase;
    } else {
      if (!j.contains("name") || !j["name"].is_string()) Fail(file, where + "/name", "missing object name");
      if (j.contains("set")) Fail(file, where + "/set", "\"set\" is only allowed on prefab instances");
    }
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(file, where + "/name", "expected a text");
      o.name = j["name"].get<std::string>();
    }
    if (!asName.empty()) o.name = asName;
    if (o.name.find('/') != std::string::npos) Fail(file, where + "/name", "object names cannot contain '/'");
    if (!j.contains("prefab")) {
      o.file = file;
      o.where = where;
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) Fail(file, where + "/tag", "expected a text");
      o.tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) Fail(file, where + "/active", "expected true or false");
      o.active = j["active"].get<bool>();
    }
    if (j.contains("position")) o.position = ReadVec3(j["position"], file, where + "/position");
    if (j.contains("rotation")) o.rotation = ReadVec3(j["rotation"], file, where + "/rotation");
    if (j.contains("scale")) o.scale = ReadVec3(j["scale"], file, where + "/scale");

    const std::string myPath = JoinPath(parentPath, o.name);
    if (j.contains("components")) {
      const json& cs = j["components"];
      if (!cs.is_array()) Fail(file, where + "/components", "expected an array");
      for (size_t i = 0; i < cs.size(); ++i)
        o.components.push_back(ReadComponent(cs[i], file, where + "/components/" + std::to_string(i), ownBase));
    }
    if (j.contains("children")) {
      const json& ch = j["children"];
      if (!ch.is_array()) Fail(file, where + "/children", "expected an array");
      for (size_t i = 0; i < ch.size(); ++i)
        o.children.push_back(ReadObject(ch[i], file, where + "/children/" + std::to_string(i), myPath, ownBase, depth));
    }
    if (j.contains("set")) ApplyOverrides(o, j["set"], file, where + "/set", ownBase);
    return o;
  }

  void ApplyOverrides(ObjectDef& root, const json& set, const std::string& file, const std::string& where,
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
      FieldDef def{field, it.value(), refBase, file, kw};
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

size_t SceneDef::ObjectCount() const {
  size_t n = 0;
  for (const auto& r : roots) n += Count(r);
  return n;
}

SceneDef ParseScene(const std::string& text, const std::string& file, const std::filesystem::path& prefab_dir) {
  Parser p{prefab_dir, {}};
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw SceneError(file, LineColumn(text, e.byte), MalformedReason(e));
  }
  if (!doc.is_object()) throw SceneError(file, "", "a scene file must be a JSON object");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "name") throw SceneError(file, Step(it.key()), "unknown key '" + it.key() + "'");
  if (!doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError(file, "/objects", "a scene file needs an \"objects\" array");
  SceneDef s;
  s.file = file;
  s.name = std::filesystem::path(file).stem().string();
  const json& objs = doc["objects"];
  for (size_t i = 0; i < objs.size(); ++i)
    s.roots.push_back(p.ReadObject(objs[i], file, "/objects/" + std::to_string(i), "", "", 0));
  return s;
}

SceneDef LoadSceneFile(const std::filesystem::path& path, const std::filesystem::path& prefab_dir) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError(path.string(), "", "scene file not found");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseScene(ss.str(), path.string(), prefab_dir);
}

}  // namespace bw
