// SceneRenderer: scene walk, mesh caches and frame assembly. Depends on: engine, physics
// Terrain, ModelTable, Renderer, UiLayout, the procedural models.
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <typeindex>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Terrain.h"
#include "platform/render/BloodEffects.h"
#include "platform/render/CameraMath.h"
#include "platform/render/DrawRange.h"
#include "platform/render/ModelTable.h"
#include "platform/render/SkinnedAnimals.h"
#include "platform/render/models/BloodSplash.h"
#include "platform/render/models/MuzzleFlash.h"
#include "platform/render/models/RifleModels.h"
#include "platform/render/models/SkyPresets.h"
#include "platform/render/models/TerrainModel.h"
#include "platform/render/models/WaterModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace bw::render {

namespace {

using namespace models;

// How far lakes fill the ground: the newest Environment's choice, or the default without one.
float LakeFillOf(const Environment* environment) {
  return environment ? environment->lakeFill : Environment{}.lakeFill;
}

// Ground seen at eye height turns to slivers a few pixels tall within a few tens of metres, and
// a software rasteriser pays for every sliver's edges; the levels' ground is gentle, so coarser
// tiles from 12 m on keep its shape while drawing a fraction of the triangles.
constexpr float kTerrainLodDistance = 12.0f;

struct Collected {
  std::vector<Camera*> cameras;
  Light* light = nullptr;
  Environment* environment = nullptr;
  std::vector<Terrain*> terrains;
  std::vector<ModelRenderer*> models;
  std::vector<InstancedModels*> instanced;
  std::vector<Canvas*> canvases;
  std::vector<BloodMarks*> blood;
};

template <class T>
void Newest(T*& slot, T* c) {
  if (c->isActiveAndEnabled() && (!slot || c->sequence() > slot->sequence())) slot = c;
}

// What the renderer reads from a component. A component's class decides it, so each class is
// classified once (the first time one is met) and later components are sorted by a look-up of
// their class rather than a chain of casts.
enum class Role { None, Camera, Light, Environment, Terrain, Model, Instanced, Canvas, Blood };

Role Classify(Component* c) {
  if (dynamic_cast<Camera*>(c)) return Role::Camera;
  if (dynamic_cast<Light*>(c)) return Role::Light;
  if (dynamic_cast<Environment*>(c)) return Role::Environment;
  if (dynamic_cast<Terrain*>(c)) return Role::Terrain;
  if (dynamic_cast<ModelRenderer*>(c)) return Role::Model;
  if (dynamic_cast<InstancedModels*>(c)) return Role::Instanced;
  if (dynamic_cast<Canvas*>(c)) return Role::Canvas;
  if (dynamic_cast<BloodMarks*>(c)) return Role::Blood;
  return Role::None;
}

Role RoleOf(Component* c) {
  static std::unordered_map<std::type_index, Role> roles;
  const std::type_index type(typeid(*c));
  auto it = roles.find(type);
  if (it == roles.end()) it = roles.emplace(type, Classify(c)).first;
  return it->second;
}

void Collect(SceneObject& o, Collected& out) {
  if (!o.activeInHierarchy()) return;
  for (const auto& comp : o.components()) {
    Component* c = comp.get();
    if (!c->enabled()) continue;
    // The role was found by dynamic_cast for this very class, so the casts below are exact.
    switch (RoleOf(c)) {
      case Role::Camera: out.cameras.push_back(static_cast<Camera*>(c)); break;
      case Role::Light: Newest(out.light, static_cast<Light*>(c)); break;
      case Role::Environment: Newest(out.environment, static_cast<Environment*>(c)); break;
      case Role::Terrain: out.terrains.push_back(static_cast<Terrain*>(c)); break;
      case Role::Model: out.models.push_back(static_cast<ModelRenderer*>(c)); break;
      case Role::Instanced: out.instanced.push_back(static_cast<InstancedModels*>(c)); break;
      case Role::Canvas: out.canvases.push_back(static_cast<Canvas*>(c)); break;
      case Role::Blood: out.blood.push_back(static_cast<BloodMarks*>(c)); break;
      case Role::None: break;
    }
  }
  for (const auto& child : o.children()) Collect(*child, out);
}

// The camera drawn from: the highest depth wins; ties go to the one met first.
Camera* RenderingCamera(const Collected& c) {
  Camera* camera = nullptr;
  for (Camera* cam : c.cameras)
    if (!camera || cam->depth > camera->depth) camera = cam;
  return camera;
}

// A camera-mode canvas on the rendering camera: the panel is the backdrop at its plane
// distance, so only models nearer than the plane are drawn, over it (0: no such panel).
float PanelDistance(const Collected& c, const Camera* camera) {
  float panelDistance = 0.0f;
  for (Canvas* cv : c.canvases)
    if (camera && cv->renderMode == CanvasMode::ScreenSpaceCamera && cv->camera.alive() &&
        &*cv->camera == &camera->gameObject())
      panelDistance = std::max(panelDistance, cv->planeDistance);
  return panelDistance;
}

// The fraction of the ground's relief above which snow lies on a snowy level.
constexpr float kSnowyGroundLine = 0.14f;

Weather SkyFor(WeatherKind w) {
  switch (w) {
    case WeatherKind::Clear: return Weather::ClearDay;
    case WeatherKind::Overcast: return Weather::Overcast;
    case WeatherKind::Dusk: return Weather::Dusk;
    case WeatherKind::Snow: return Weather::Snow;
    case WeatherKind::Rain: return Weather::Rain;
  }
  return Weather::ClearDay;
}

glm::mat4 InstanceMatrix(const ModelInstance& s) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), s.position - glm::vec3(0, 0.1f, 0));
  m = glm::rotate(m, s.yaw, glm::vec3(0, 1, 0));
  return glm::scale(m, glm::vec3(s.scale));
}

Animator* AnimatorNear(const SceneObject& o) {
  if (auto* a = o.GetComponent<Animator>()) return a;
  for (const auto& child : o.children())
    if (auto* a = child->GetComponent<Animator>()) return a;
  if (o.parent())
    if (auto* a = o.parent()->GetComponent<Animator>()) return a;
  return nullptr;
}

// The pose family for an animator's state, by id: the names are resolved once, not compared
// every frame. A state the poses do not know stands idle.
AnimalState PoseStateOf(Animator::StateId id) {
  static const auto kTable = [] {
    constexpr AnimalState kAll[] = {AnimalState::Walk, AnimalState::Run, AnimalState::Idle, AnimalState::IdleAlert,
                                    AnimalState::Die};
    std::vector<std::pair<Animator::StateId, AnimalState>> t;
    for (AnimalState s : kAll) t.emplace_back(Animator::IdOf(AnimalStateName(s)), s);
    return t;
  }();
  for (const auto& [known, pose] : kTable)
    if (known == id) return pose;
  return AnimalState::Idle;
}

}  // namespace

SceneRenderer::SceneRenderer(Renderer& renderer)
    : renderer_(renderer), skinned_(std::make_unique<SkinnedAnimals>(renderer)) {}
SceneRenderer::~SceneRenderer() = default;

MeshId SceneRenderer::MeshFor(ModelId model, int seed) {
  if (model == kNoModel) return 0;
  const auto key = std::make_pair(model, seed);
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  const ModelEntry& entry = Model(model);
  const MeshData data = entry.build ? entry.build(static_cast<std::uint32_t>(seed)) : MeshData{};
  const MeshId id = data.Empty() ? 0 : renderer_.AddMesh(data);
  meshes_[key] = id;
  return id;
}

void SceneRenderer::PlanAhead(const std::vector<const SceneObject*>& roots) {
  plan_.clear();
  planNext_ = 0;
  for (const SceneObject* r : roots)
    if (r) PlanObject(*r, true);
  // Each mesh once, in the order met, so the first items are the first needed.
  std::vector<PlanItem> unique;
  for (const PlanItem& p : plan_)
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const PlanItem& u) { return u.model == p.model && u.seed == p.seed; }))
      unique.push_back(p);
  plan_ = std::move(unique);
}

void SceneRenderer::PlanObject(const SceneObject& o, bool root) {
  if (!root && !o.activeSelf()) return;
  for (const auto& comp : o.components()) {
    Component* c = comp.get();
    if (!c->enabled()) continue;
    switch (RoleOf(c)) {
      case Role::Model: {
        const auto* m = static_cast<const ModelRenderer*>(c);
        const ModelId id = FindModel(m->model);
        if (id == kNoModel) break;
        const ModelEntry& entry = Model(id);
        // Animals are planned by model (their bodies do not depend on the seed); ground from a
        // seed waits for the first draw, like the terrain.
        if (entry.kind == ModelKind::Mesh) plan_.push_back({id, m->seed});
        else if (entry.kind == ModelKind::Animal) plan_.push_back({id, 0});
        break;
      }
      case Role::Instanced: {
        const auto* s = static_cast<const InstancedModels*>(c);
        const ScatterRecipe* recipe = FindScatterRecipe(s->model);
        if (!recipe) break;
        // The seeds AddInstancedSets gives each variant; a variant no copy uses costs a mesh.
        for (std::size_t v = 0; v < 3; ++v) {
          const int meshSeed = s->seed * 7 + static_cast<int>(v) + 1;
          if (recipe->near[v] != kNoModel) plan_.push_back({recipe->near[v], meshSeed});
          if (recipe->far[v] != kNoModel) plan_.push_back({recipe->far[v], meshSeed});
        }
        break;
      }
      default:
        break;
    }
  }
  for (const auto& child : o.children()) PlanObject(*child, false);
}

bool SceneRenderer::PrepareNext() {
  if (planNext_ >= plan_.size()) return false;
  const PlanItem item = plan_[planNext_++];
  const ModelEntry& entry = Model(item.model);
  if (entry.kind == ModelKind::Animal) skinned_->Prepare(entry.species);
  else MeshFor(item.model, item.seed);
  return true;
}

bool SceneRenderer::PrepareLive(Engine& engine) {
  Collected c;
  for (Scene* scene : {&engine.currentScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots()) Collect(*root, c);
  // Only what the next Build would make: under a camera-mode panel no ground is drawn.
  if (PanelDistance(c, RenderingCamera(c)) > 0.0f) return false;
  const bool snowy = (c.environment ? c.environment->weather : WeatherKind::Clear) == WeatherKind::Snow;
  const float lakeFill = LakeFillOf(c.environment);
  // The ground Build draws: Terrain components, then models of the terrain kind.
  std::vector<std::pair<physics::HeightfieldDef, glm::vec3>> grounds;
  for (Terrain* t : c.terrains) grounds.emplace_back(t->def(), t->gameObject().position());
  for (ModelRenderer* m : c.models) {
    const ModelId id = FindModel(m->model);
    if (id == kNoModel || Model(id).kind != ModelKind::Terrain) continue;
    physics::HeightfieldDef d;
    d.seed = static_cast<uint32_t>(m->seed);
    grounds.emplace_back(d, m->gameObject().position());
  }
  std::vector<WaterArea> waters;
  for (const auto& [d, offset] : grounds) {
    const std::tuple<uint32_t, int, float, float, float> def5{d.seed, d.resolution, d.size, d.height,
                                                              d.roughness};
    if (!terrains_.count(TerrainKey(def5, c.instanced, snowy, lakeFill))) {
      TerrainFor(def5, c.instanced, offset, snowy, lakeFill);
      return true;  // a whole ground is a frame's work
    }
    const TerrainMeshes& t = TerrainFor(def5, c.instanced, offset, snowy, lakeFill);
    if (t.water) waters.push_back({offset.x, offset.z, t.halfSize, offset.y + t.waterLevel});
  }
  for (const InstancedGroup& g : GroupInstanced(c.instanced))
    if (!instanced_.count(g.key)) {
      MakeInstancedSets(engine, g, waters);
      return true;
    }
  return false;
}

ModelId SceneRenderer::Resolve(Engine& engine, const ModelRenderer& m) {
  return m.ModelIndex([&](const std::string& name) {
    const ModelId id = FindModel(name);
    if (id == kNoModel && !name.empty())
      engine.log().Write("render: unknown model '" + name + "' on " + m.gameObject().name() + " (drawn as nothing)");
    return id;
  });
}

std::string SceneRenderer::InstancedKey(const InstancedModels& s) {
  // Equal scene data makes equal placements, so a reloaded level reuses its GPU copies.
  if (s.instances().empty()) return s.model + "|" + std::to_string(s.seed) + "|0";
  const ModelInstance& first = s.instances().front();
  return s.model + "|" + std::to_string(s.seed) + "|" + std::to_string(s.instances().size()) + "|" +
         std::to_string(first.position.x) + "|" + std::to_string(first.position.z);
}

SceneRenderer::TerrainKeyT SceneRenderer::TerrainKey(
    const std::tuple<uint32_t, int, float, float, float>& def5, const std::vector<InstancedModels*>& sets,
    bool snowy, float lakeFill) {
  // The ground darkens under the trees and rocks scattered on it, so the scattered sets are
  // part of what makes the meshes.
  std::string shadeKey = (snowy ? "snow;" : "") + std::to_string(lakeFill) + ";";
  for (const InstancedModels* s : sets) shadeKey += InstancedKey(*s) + ";";
  return std::make_pair(def5, shadeKey);
}

const SceneRenderer::TerrainMeshes& SceneRenderer::TerrainFor(
    const std::tuple<uint32_t, int, float, float, float>& def5, const std::vector<InstancedModels*>& sets,
    const glm::vec3& offset, bool snowy, float lakeFill) {
  const auto key = TerrainKey(def5, sets, snowy, lakeFill);
  if (auto it = terrains_.find(key); it != terrains_.end()) return it->second;
  physics::HeightfieldDef def;
  std::tie(def.seed, def.resolution, def.size, def.height, def.roughness) = def5;
  std::optional<physics::Heightfield> made;
  try {
    made.emplace(def);
  } catch (const std::invalid_argument&) {
    // Figures that describe no ground draw nothing; remembered, so this is found out once.
    return terrains_.emplace(key, TerrainMeshes{}).first->second;
  }
  const physics::Heightfield& field = *made;
  TerrainMeshes out;
  TerrainStyle style;
  // In snowy weather snow lies on the rises and in the open, the hollows still show grass.
  if (snowy) style.snowLine = kSnowyGroundLine;
  std::vector<GroundShade> shades;
  for (const InstancedModels* s : sets) {
    const bool tree = s->model.rfind("tree.", 0) == 0, rock = s->model == "rock";
    if (!tree && !rock) continue;
    const ScatterRecipe* recipe = tree ? FindScatterRecipe(s->model) : nullptr;
    const ModelId broadleaf = FindModel("tree.broadleaf");
    for (const ModelInstance& p : s->instances()) {
      // Broad crowns cast wider shade than narrow conifers and birches.
      const bool wide = recipe && recipe->near[static_cast<std::size_t>(std::clamp(p.variant, 0, 2))] == broadleaf;
      const float radius = (rock ? 1.1f : wide ? 3.6f : 3.0f) * p.scale;
      shades.push_back({p.position.x - offset.x, p.position.z - offset.z, radius, rock ? 0.22f : 0.4f});
    }
  }
  if (!shades.empty()) style.shade = BuildShadeGrid(field, shades);
  const float level = LakeLevel(field, lakeFill);
  const int cells = field.Resolution() - 1;
  const bool aligned = cells % 2 == 0;
  // With the water grid on the ground's samples, the lake bed under it can be left out (the
  // margin keeps rounding in the water's probes from opening a hole).
  if (aligned) style.hiddenBelow = level - 0.01f;
  std::vector<TerrainTile> tiles;
  try {
    const std::vector<int> steps{1, 2, 4, 8};
    // Skirts just deep enough for the cracks: every skirt pixel is drawn behind the ground.
    style.skirtDepth = TerrainLodCrack(field, 8, steps) + 0.05f;
    tiles = BuildTerrainLodTiles(field, 8, steps, style);
  } catch (const std::invalid_argument&) {
    // A grid the LOD steps do not divide gets single-detail tiles.
    for (MeshData& m : BuildTerrainTiles(field, 8, style)) {
      TerrainTile t;
      t.bounds = m.Bounds();
      t.lods.push_back(std::move(m));
      tiles.push_back(std::move(t));
    }
  }
  for (const TerrainTile& tile : tiles) {
    TerrainMeshes::Tile t{tile.bounds, {}};
    for (const MeshData& m : tile.lods) t.lods.push_back(renderer_.AddMesh(m));
    out.tiles.push_back(std::move(t));
  }
  const MeshData water = BuildWaterSurface(field, level, aligned ? cells / 2 : 60);
  if (!water.Empty()) {
    out.water = renderer_.AddMesh(water);
    out.waterLevel = level;
    out.halfSize = field.Size() * 0.5f;
  }
  return terrains_.emplace(key, std::move(out)).first->second;
}

UiLayout SceneRenderer::Build(Engine& engine, int width, int height, RenderFrame& frame) {
  frame.draws.clear();
  frame.batches.clear();
  frame.particles.clear();
  frame.shadows.clear();
  frame.transparentDraws.clear();
  frame.viewModel.draws.clear();
  frame.underlay.Clear();
  frame.ui.Clear();
  info_ = SceneFrameInfo{};

  Collected c;
  for (Scene* scene : {&engine.currentScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots()) Collect(*root, c);

  Camera* camera = RenderingCamera(c);
  frame.camera.viewport = {0, 0, width, height};
  if (camera) {
    SceneObject& o = camera->gameObject();
    frame.camera.position = o.position();
    frame.camera.rotation = o.rotation();
    frame.camera.fovYDegrees = camera->fieldOfView;
    frame.camera.nearPlane = std::max(0.01f, camera->nearClip);
    frame.camera.farPlane = std::min(std::max(camera->farClip, frame.camera.nearPlane + 1.0f), 900.0f);
    info_.hasCamera = true;
    info_.cameraObject = &o;
  }

  // Atmosphere: the newest Environment's weather and time of day give the sun, sky and fog; a
  // scene's Light only scales that sun. A scene without an Environment keeps its Light as set.
  info_.weather = c.environment ? c.environment->weather : WeatherKind::Clear;
  const Weather w = SkyFor(info_.weather);
  if (c.environment) {
    ApplyAtmosphere(AtmosphereFor(w, c.environment->timeOfDay, c.environment->fogStart, c.environment->fogEnd), frame);
    if (c.light) frame.light.colour *= std::max(0.0f, c.light->intensity);
  } else {
    ApplyAtmosphere(AtmosphereFor(w), frame);
    if (c.light) {
      frame.light.direction = glm::normalize(c.light->gameObject().forward());
      frame.light.colour = c.light->color * c.light->intensity;
      frame.light.ambient = c.light->ambient;
    }
  }
  frame.camera.farPlane = std::min(frame.camera.farPlane, std::max(frame.fog.end * 1.05f, 100.0f));

  const float panelDistance = PanelDistance(c, camera);

  const glm::vec3 eye = frame.camera.position;
  const glm::mat4 camWorld = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(frame.camera.rotation);
  const glm::mat4 toCamera = glm::inverse(camWorld);

  // Terrain.
  std::vector<WaterArea> waters;
  auto addTerrain = [&](const physics::HeightfieldDef& d, const glm::vec3& offset) {
    const TerrainMeshes& t =
        TerrainFor({d.seed, d.resolution, d.size, d.height, d.roughness}, c.instanced, offset,
                   info_.weather == WeatherKind::Snow, LakeFillOf(c.environment));
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), offset);
    for (const TerrainMeshes::Tile& tile : t.tiles) {
      const Aabb moved{tile.bounds.min + offset, tile.bounds.max + offset};
      const int lod = PickTerrainLod(moved, eye, kTerrainLodDistance, static_cast<int>(tile.lods.size()));
      frame.draws.push_back({tile.lods[static_cast<std::size_t>(lod)], model, glm::vec4(1.0f)});
    }
    // Opaque water: blending a pond that fills a quarter of the view costs as much as the
    // rest of the ground, and the opaque surface also hides the lake bed from later draws.
    // The tint keeps the teal the lake bed used to lend the blended surface.
    if (t.water) {
      frame.draws.push_back({t.water, model, {1.2f, 1.05f, 0.86f, 1.0f}});
      waters.push_back({offset.x, offset.z, t.halfSize, offset.y + t.waterLevel});
    }
  };
  if (panelDistance <= 0.0f) {
    for (Terrain* t : c.terrains) addTerrain(t->def(), t->gameObject().position());
  }

  // Models.
  const glm::mat4 viewProj = ProjectionMatrix(frame.camera) * ViewMatrix(frame.camera);
  // Contact shadows are as dark as the sun is strong against the sky: crisp on a clear day,
  // faint under cloud.
  const float sunShare = glm::dot(frame.light.colour, glm::vec3(1.0f / 3.0f)) /
                         std::max(0.05f, glm::dot(frame.light.colour + frame.light.ambient, glm::vec3(1.0f / 3.0f)));
  const float shadowStrength = std::clamp(0.15f + 0.55f * sunShare, 0.2f, 0.6f);
  std::unordered_map<std::uint64_t, double> bloodSeen;
  const double now = engine.time().time();
  for (ModelRenderer* m : c.models) {
    SceneObject& o = m->gameObject();
    const glm::mat4 world = o.worldMatrix();
    const glm::vec4 tint(m->tint, 1.0f);
    const ModelId id = Resolve(engine, *m);
    if (id == kNoModel) continue;
    const ModelEntry& entry = Model(id);
    if (entry.kind == ModelKind::Terrain) {
      if (panelDistance <= 0.0f) {
        physics::HeightfieldDef d;
        d.seed = static_cast<uint32_t>(m->seed);
        addTerrain(d, o.position());
      }
      continue;
    }
    if (panelDistance > 0.0f && -(toCamera * glm::vec4(o.position(), 1.0f)).z > panelDistance) continue;
    switch (entry.kind) {
      case ModelKind::Blood: {
        const auto [it, fresh] = bloodStart_.try_emplace(m->sequence(), now);
        bloodSeen[m->sequence()] = it->second;
        frame.particles.push_back({MeshFor(id, 0), BloodSplashInstances(static_cast<std::uint32_t>(m->seed), o.position(),
                                                                          o.forward(), static_cast<float>(now - it->second))});
        break;
      }
      case ModelKind::Animal: {
        SkinnedAnimals::Request req;
        req.key = m->sequence();
        req.species = entry.species;
        req.state = AnimalState::Idle;
        req.stateTime = static_cast<float>(now);
        if (Animator* a = AnimatorNear(o)) {
          req.state = PoseStateOf(a->stateId());
          req.stateTime = static_cast<float>(a->stateTime());
        }
        req.world = world;
        req.now = now;
        BloodMarks* marks = o.GetComponent<BloodMarks>();
        if (!marks && o.parent()) marks = o.parent()->GetComponent<BloodMarks>();
        if (marks) {
          const glm::mat4 toModel = glm::inverse(world) * marks->gameObject().worldMatrix();
          for (const BloodMarks::Wound& wd : marks->wounds()) req.wounds.push_back(glm::vec3(toModel * glm::vec4(wd.local, 1.0f)));
        }
        Instance shadow;
        if (const MeshId mesh = skinned_->Draw(req, frame.camera, viewProj, &shadow)) {
          frame.draws.push_back({mesh, world, tint});
          shadow.tint.a = shadowStrength;
          frame.shadows.push_back(shadow);
          // The pool of a kill gathers under the body, wherever it came to lie.
          if (marks) bloodPools_[marks->sequence()] = glm::vec3(world * glm::vec4(skinned_->BodyOnGround(req.key), 1.0f));
        }
        break;
      }
      case ModelKind::Mesh: {
        const MeshId mesh = MeshFor(id, m->seed);
        if (mesh == 0) break;
        glm::mat4 placed = world;
        if (m->viewModel && camera) {
          glm::mat4 local = toCamera * world;
          // A rifle the scene left at the camera's origin is held the usual way.
          if (entry.rifle && glm::length(glm::vec3(local[3])) < 0.01f) local = local * RifleViewTransform(0.0f);
          placed = local;
          frame.viewModel.draws.push_back({mesh, local, tint});
          frame.viewModel.fovYDegrees = 50.0f;
        } else {
          frame.draws.push_back({mesh, world, tint});
        }
        if (entry.rifle && m->muzzleFlash > 0.0f) {
          // The flash at the muzzle: one small mesh, turned a little every frame so no two shots
          // look the same, shrinking as it fades; the bright tint burns it to white-hot.
          auto it = muzzles_.find(id);
          if (it == muzzles_.end()) it = muzzles_.emplace(id, models::MuzzlePoint(entry.build(0))).first;
          static const ModelId flashModel = FindModel("muzzleflash");
          const float size = std::clamp(m->muzzleFlash, 0.0f, 1.0f);
          const glm::mat4 at = glm::translate(placed, it->second) *
                               glm::rotate(glm::mat4(1.0f), static_cast<float>(std::fmod(now * 37.0, 6.2831853)), glm::vec3(0, 0, 1)) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(0.5f + 0.5f * size));
          const MeshDraw flash{MeshFor(flashModel, 0), at, glm::vec4(4.0f, 4.0f, 4.0f, 1.0f)};
          if (m->viewModel && camera) frame.viewModel.draws.push_back(flash);
          else frame.draws.push_back(flash);
        }
        break;
      }
      case ModelKind::Terrain:
        break;
    }
  }
  bloodStart_ = std::move(bloodSeen);
  skinned_->EndFrame();

  // Wounds: sprays for fresh hits, drops along a wounded animal's trail and a pool after a kill.
  if (panelDistance <= 0.0f) {
    std::vector<Instance> spray;
    std::unordered_map<std::uint64_t, glm::vec3> pools;
    for (BloodMarks* bm : c.blood) {
      AppendWoundSprays(*bm, now, spray);
      auto it = bloodPools_.find(bm->sequence());
      const glm::vec3 rest = it != bloodPools_.end() ? it->second : bm->gameObject().position();
      pools[bm->sequence()] = rest;
      AppendBloodOnGround(*bm, rest, now, frame.shadows);
    }
    bloodPools_ = std::move(pools);
    static const ModelId bloodModel = FindModel("blood");
    if (!spray.empty()) frame.particles.push_back({MeshFor(bloodModel, 0), std::move(spray)});
  }

  if (panelDistance <= 0.0f) AddInstancedSets(engine, c.instanced, waters, frame);

  // Falling weather around the camera.
  if (w == Weather::Snow || w == Weather::Rain) {
    const bool snow = w == Weather::Snow;
    auto& particles = snow ? snow_ : rain_;
    if (!particles)
      particles = std::make_unique<WeatherParticles>(snow ? PrecipitationKind::Snow : PrecipitationKind::Rain, snow ? 700 : 600, 5);
    static const ModelId snowModel = FindModel("snow"), rainModel = FindModel("rain");
    frame.particles.push_back({MeshFor(snow ? snowModel : rainModel, 0),
                               particles->InstancesAt(static_cast<float>(now), eye, glm::vec3(snow ? 0.6f : 1.2f, 0, 0.3f))});
  }

  UiLayout layout = UiLayout::Build(engine, width, height);
  layout.Draw(frame.underlay, frame.ui, [this](std::string_view text, float size, bool bold) {
    return renderer_.Ui().MeasureText(text, size, bold);
  });
  frame.controls.clear();
  for (const CanvasLayout& cl : layout.canvases())
    for (const UiElement& e : cl.elements)
      if (auto* b = e.object->GetComponent<Button>(); b && b->enabled() && b->interactable) frame.controls.push_back(ToScreen(e.rect, height));
  return layout;
}

std::vector<SceneRenderer::InstancedGroup> SceneRenderer::GroupInstanced(
    const std::vector<InstancedModels*>& sets) {
  // Kinds drawn alike (the same bands, cells and fading) share their instance sets, so the two
  // kinds of one wood, or two meadows over one ground, take one call a cell between them.
  auto family = [](const InstancedModels& s) {
    const ScatterRecipe* recipe = FindScatterRecipe(s.model);
    if (!recipe) return "?" + InstancedKey(s);  // alone, so its fault is told once
    std::string f = recipe->name == "grass" ? "fading" : "";
    for (const ScatterBand& b : ScatterBands(*recipe))
      f += "|" + std::to_string(b.far) + "," + std::to_string(b.cellSize) + "," +
           std::to_string(b.draw.minDistance) + "," + std::to_string(b.draw.maxDistance) + "," +
           std::to_string(b.draw.perCopy);
    return f;
  };
  std::vector<std::pair<std::string, InstancedGroup>> byFamily;
  for (const InstancedModels* s : sets) {
    if (s->instances().empty()) continue;
    const std::string f = family(*s);
    auto it = std::find_if(byFamily.begin(), byFamily.end(), [&](const auto& g) { return g.first == f; });
    if (it == byFamily.end()) it = byFamily.insert(byFamily.end(), {f, InstancedGroup{f + "#", {}}});
    it->second.key += InstancedKey(*s) + ";";
    it->second.members.push_back(s);
  }
  std::vector<InstancedGroup> out;
  out.reserve(byFamily.size());
  for (auto& [f, g] : byFamily) out.push_back(std::move(g));
  return out;
}

void SceneRenderer::AddInstancedSets(Engine& engine, const std::vector<InstancedModels*>& sets,
                                     const std::vector<WaterArea>& waters, RenderFrame& frame) {
  for (const InstancedGroup& g : GroupInstanced(sets)) {
    auto it = instanced_.find(g.key);
    if (it == instanced_.end()) it = MakeInstancedSets(engine, g, waters);
    frame.batches.insert(frame.batches.end(), it->second.batches.begin(), it->second.batches.end());
  }
}

std::map<std::string, SceneRenderer::InstancedSets>::iterator SceneRenderer::MakeInstancedSets(
    Engine& engine, const InstancedGroup& group, const std::vector<WaterArea>& waters) {
  // Tufts rooted under a lake would stand on its surface.
  auto underwater = [&](const glm::vec3& p) {
    for (const WaterArea& w : waters)
      if (std::fabs(p.x - w.x) <= w.halfSize && std::fabs(p.z - w.z) <= w.halfSize && p.y < w.y) return true;
    return false;
  };
  InstancedSets made;
  // Each band's shapes share one set, so a cell is one call. Grass shrinks each tuft away by its
  // own distance before its cell is cut off, so a cell drawn for a nearer tuft shows nothing
  // more; trees switch from near to far shapes per tree (DrawRange), whatever cells each band
  // is chunked by. The members of a group share their recipe's bands.
  struct Member {
    const ScatterRecipe* recipe;
    std::array<std::vector<Instance>, 3> kept;
    std::array<int, 3> meshSeeds{};
  };
  std::vector<Member> members;
  for (const InstancedModels* s : group.members) {
    const ScatterRecipe* recipe = FindScatterRecipe(s->model);
    if (!recipe) {
      engine.log().Write("render: unknown scattered model '" + s->model + "' on " + s->gameObject().name());
      continue;
    }
    Member& m = members.emplace_back(Member{recipe, {}, {}});
    for (int v = 0; v < 3; ++v) {
      std::vector<Instance>& inst = m.kept[static_cast<std::size_t>(v)];
      m.meshSeeds[static_cast<std::size_t>(v)] = s->seed * 7 + v + 1;
      for (const ModelInstance& p : s->instances()) {
        if (p.variant != v) continue;
        if (s->model == "grass" && underwater(p.position)) continue;
        // Grass carries its fade distance in the tint's alpha: the world shader shrinks it away
        // before its chunks stop being drawn, so it never pops.
        inst.push_back(
            {InstanceMatrix(p), {p.shade, p.shade, p.shade, s->model == "grass" ? recipe->nearUntil : 1.0f}});
      }
    }
  }
  for (const ScatterBand& band :
       members.empty() ? std::vector<ScatterBand>{} : ScatterBands(*members[0].recipe)) {
    std::vector<Renderer::InstanceGroup> groups;
    for (const Member& m : members)
      for (std::size_t v = 0; v < 3; ++v) {
        if (m.kept[v].empty() || MeshFor(m.recipe->near[v], m.meshSeeds[v]) == 0) continue;
        const ModelId model = band.far ? m.recipe->far[v] : m.recipe->near[v];
        if (model == kNoModel) continue;
        if (const MeshId mesh = MeshFor(model, m.meshSeeds[v])) groups.push_back({mesh, m.kept[v]});
      }
    if (groups.empty()) continue;
    InstanceBatchDraw draw = band.draw;
    draw.set = renderer_.AddInstanceSet(groups, band.cellSize);
    made.batches.push_back(draw);
  }
  return instanced_.emplace(group.key, std::move(made)).first;
}

}  // namespace bw::render
