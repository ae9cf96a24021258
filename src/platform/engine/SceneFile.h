// Scene and prefab files: JSON object trees read into plain definitions, so that parsing and
// checking can run (and be tested) without building anything.
//
// A scene file:   { "objects": [ OBJECT, ... ] }
// A prefab file:  { "root": OBJECT }
// OBJECT:
//   { "name": "Canvas", "tag": "UI", "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//     "components": [ { "type": "Label", "enabled": true, "fields": { "text": "Hi" } } ],
//     "children": [ OBJECT, ... ] }
// A prefab instance is an OBJECT with "prefab": "Name" (assets/prefabs/Name.json): the prefab's
// root takes the instance's name, active flag and transform when given, its components and
// children are followed by the instance's own, and "set": { "Path/In/Prefab#Type.field": value }
// overrides fields inside it ("" or "." is the prefab root).
// Reference values are object paths. In a scene file they start at the scene root
// ("Canvas/PausePanel"); in a prefab file they start at the prefab's root ("Model/Head", "" for
// the root itself) unless they begin with "/", which names a scene path.
// Objects nest at most 128 deep, prefabs 16 deep, and a field value 32 deep; deeper files are
// refused like any other bad file. Prefabs that include each other many times can multiply a
// few small files into millions of objects, so what one scene expands to is capped too
// (SceneLimits): past the cap the file is refused at the instance that crossed it.
// Scene and prefab files must be regular files (not FIFOs, devices or folders) of at most 16 MiB.
// Depends on: nlohmann-json, Errors, Math, RegularFile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace bw {

struct FieldDef {
  std::string name;
  nlohmann::json value;
  std::string refBase;  // scene path that relative references start from ("" = scene root)
  // For messages: the file and the JSON pointer of the value. Both are empty for a value
  // written in its component's own "fields" (most of them: a large scene then parses without
  // two extra strings per value); FieldFile and FieldPointer answer in every case.
  std::string file;
  std::string where;
};

struct ComponentDef {
  std::string type;
  bool enabled = true;
  std::vector<FieldDef> fields;
  std::string file;
  std::string where;
};

struct ObjectDef {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};
  Vec3 scale{1.0f};
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;
  std::string file;
  std::string where;
};

struct SceneDef {
  std::string name;
  std::string file;
  std::vector<ObjectDef> roots;
  size_t ObjectCount() const;
};

// What one scene may expand to, prefabs included. The defaults sit far above the game's own
// scenes (the gameplay scene, the largest, makes about 1,100 objects); tools that build every
// scene they read, like the fuzzer, may ask for less.
struct SceneLimits {
  std::size_t maxObjects = 100000;
  // Components plus the JSON values of their fields (each number, text, array and object counts
  // one, and a text one more per 16 bytes, so texts stay below 32 MB): what the expanded scene
  // holds besides its objects.
  std::size_t maxParts = 2000000;
  int maxPrefabDepth = 16;
};

// Where prefab instances are read from: the folder `dir` (NAME.json), or, when `texts` is
// given, those texts by name (tests and the fuzzer, which hand prefabs over in memory; the
// folder then only names them in messages).
struct PrefabSource {
  PrefabSource(std::filesystem::path folder) : dir(std::move(folder)) {}  // NOLINT: a folder is a source
  PrefabSource(const char* folder) : dir(folder) {}                       // NOLINT
  PrefabSource(std::filesystem::path folder, const std::map<std::string, std::string>* inMemory)
      : dir(std::move(folder)), texts(inMemory) {}
  std::filesystem::path dir;
  const std::map<std::string, std::string>* texts = nullptr;
};

// The file and the JSON pointer of field `f` of component `c`, for messages.
const std::string& FieldFile(const ComponentDef& c, const FieldDef& f);
std::string FieldPointer(const ComponentDef& c, const FieldDef& f);

// Reads a scene from `text` (named `file` in messages), expanding prefabs from `prefab_dir`.
// Throws SceneError with the file, the JSON pointer and the reason.
SceneDef ParseScene(const std::string& text, const std::string& file, const PrefabSource& prefabs,
                    const SceneLimits& limits = {});
// Reads the scene file at `path`.
SceneDef LoadSceneFile(const std::filesystem::path& path, const std::filesystem::path& prefab_dir,
                       const SceneLimits& limits = {});

// Reads the scene file at `path` as LoadSceneFile does, in two steps, so a background load can
// give them a frame each: the file and its JSON document, then the objects with their prefabs
// expanded. A fault throws SceneError from the step that meets it.
class SceneReader {
 public:
  SceneReader(const std::filesystem::path& path, const std::filesystem::path& prefab_dir,
              const SceneLimits& limits = {});
  ~SceneReader();
  SceneReader(const SceneReader&) = delete;
  SceneReader& operator=(const SceneReader&) = delete;
  // Does the next step; true once the scene is read (and from then on).
  bool Step();
  // The scene read; throws std::logic_error before Step has returned true.
  SceneDef Take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bw
