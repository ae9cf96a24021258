// SceneRenderer: turns the live scenes (current and persistent) into a RenderFrame each frame:
// the active camera, the sun, sky and fog from the newest Environment, the terrain (meshes made
// once per heightfield), every ModelRenderer (animals posed from their Animator's state and
// state time, rifles, the bullet, blood), the instanced forests, rocks and grass of
// InstancedModels components (kit::Scatter), falling rain or snow from the Environment's
// weather, and the UI of every active canvas. Each ModelRenderer's name is resolved once in the
// ModelTable (an unknown name is logged once and draws nothing). GPU meshes are made on first
// use and kept for the life of the renderer.
// Depends on: engine (scenes, Rendering components, Animator), physics Terrain, ModelTable,
// Renderer, UiLayout, the procedural models.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Rendering.h"
#include "platform/render/ModelTable.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiLayout.h"
#include "platform/render/models/WeatherParticles.h"

namespace bw {
class Engine;
class SceneObject;
class Camera;
}  // namespace bw

namespace bw::render {

class SkinnedAnimals;

struct SceneFrameInfo {
  bool hasCamera = false;
  SceneObject* cameraObject = nullptr;
  WeatherKind weather = WeatherKind::Clear;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(Renderer& renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Fills `frame` from the engine's scenes for a viewport of width x height pixels and returns
  // the layout used for the UI (for click routing in the same frame).
  UiLayout Build(Engine& engine, int width, int height, RenderFrame& frame);
  const SceneFrameInfo& info() const { return info_; }

  // Lists what the objects under `roots` will draw with, so it can be made before they are
  // drawn (a scene built in the background and not yet switched to, say): the meshes of their
  // static models, of every variant of their scattered kinds (near and far), and the bodies of
  // their animals. Objects switched off are skipped with all under them, unless they are one of
  // the roots. Nothing is drawn and nothing of the scene changes; what is listed replaces an
  // earlier list. Ground (which waits for the scattered copies to be placed) and the copies'
  // instance buffers are still made when first drawn.
  void PlanAhead(const std::vector<const SceneObject*>& roots);
  // Makes the next listed item (builds a mesh and uploads it, or an animal's bodies); false when
  // nothing is left. What is made is exactly what the first draw would have made.
  bool PrepareNext();
  std::size_t plannedLeft() const { return plan_.size() - planNext_; }
  // Makes one of the things the next Build of the live scenes would make when first drawn
  // (the meshes of one ground, or the instance buffers of the scattered sets of kinds drawn
  // alike, which share them); false when
  // nothing is left. A scene just switched to is prepared this way over a few frames before it
  // is drawn, so no one frame pays for all of it.
  bool PrepareLive(Engine& engine);

 private:
  struct PlanItem {
    ModelId model = kNoModel;
    int seed = 0;
  };
  void PlanObject(const SceneObject& o, bool root);
  struct TerrainMeshes {
    struct Tile {
      Aabb bounds;
      std::vector<MeshId> lods;
    };
    std::vector<Tile> tiles;
    MeshId water = 0;
    float waterLevel = 0.0f;  // the water's height in the terrain's frame (when `water`)
    float halfSize = 0.0f;    // half the side of the ground it covers
  };
  // A lake's surface in the world: grass rooted below it is not drawn.
  struct WaterArea {
    float x = 0.0f, z = 0.0f, halfSize = 0.0f, y = 0.0f;
  };
  struct InstancedSets {
    std::vector<InstanceBatchDraw> batches;
  };
  using TerrainKeyT = std::pair<std::tuple<uint32_t, int, float, float, float>, std::string>;
  static TerrainKeyT TerrainKey(const std::tuple<uint32_t, int, float, float, float>& def5,
                                const std::vector<InstancedModels*>& sets, bool snowy, float lakeFill);
  // Scattered sets drawn together (kinds with the same bands), keyed by all of their scene data.
  struct InstancedGroup {
    std::string key;
    std::vector<const InstancedModels*> members;
  };
  static std::vector<InstancedGroup> GroupInstanced(const std::vector<InstancedModels*>& sets);
  std::map<std::string, InstancedSets>::iterator MakeInstancedSets(Engine& engine,
                                                                   const InstancedGroup& group,
                                                                   const std::vector<WaterArea>& waters);
  MeshId MeshFor(ModelId model, int seed);
  ModelId Resolve(Engine& engine, const ModelRenderer& m);
  const TerrainMeshes& TerrainFor(const std::tuple<uint32_t, int, float, float, float>& key,
                                  const std::vector<InstancedModels*>& sets, const glm::vec3& offset,
                                  bool snowy, float lakeFill);
  static std::string InstancedKey(const InstancedModels& s);
  void AddInstancedSets(Engine& engine, const std::vector<InstancedModels*>& sets, const std::vector<WaterArea>& waters,
                        RenderFrame& frame);

  Renderer& renderer_;
  std::map<std::pair<ModelId, int>, MeshId> meshes_;
  std::unique_ptr<SkinnedAnimals> skinned_;
  std::unordered_map<std::uint64_t, glm::vec3> bloodPools_;  // by creature: where its body lies
  std::map<TerrainKeyT, TerrainMeshes> terrains_;
  std::map<std::string, InstancedSets> instanced_;  // by the scene data of the group that made them
  std::unique_ptr<models::WeatherParticles> snow_, rain_;
  std::unordered_map<std::uint64_t, double> bloodStart_;  // blood objects by sequence: when shown
  std::unordered_map<ModelId, glm::vec3> muzzles_;        // rifle models: where the muzzle is
  SceneFrameInfo info_;
  std::vector<PlanItem> plan_;
  std::size_t planNext_ = 0;
};

}  // namespace bw::render
