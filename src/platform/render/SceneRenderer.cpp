// SceneRenderer: scene walk, mesh caches and frame assembly. Depends on: engine, physics
// Terrain, kit Scatter, Renderer, UiLayout, the procedural models.
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/kit/CreatureDamage.h"
#include "platform/kit/Scatter.h"
#include "platform/physics/Terrain.h"
#include "platform/render/BloodEffects.h"
#include "platform/render/CameraMath.h"
#include "platform/render/SkinnedAnimals.h"
#include "platform/render/models/BloodSplash.h"
#include "platform/render/models/BulletModel.h"
#include "platform/render/models/GrassModel.h"
#include "platform/render/models/RifleModels.h"
#include "platform/render/models/RockModel.h"
#include "platform/render/models/SkyPresets.h"
#include "platform/render/models/TerrainModel.h"
#include "platform/render/models/TreeModels.h"
#include "platform/render/models/WaterModel.h"
#include "platform/ui/Canvas.h"

namespace bw::render {

namespace {

using namespace models;

// Ground seen at eye height turns to slivers a few pixels tall within a few tens of metres, and
// a software rasteriser pays for every sliver's edges; the levels' ground is gentle, so coarser
// tiles from 12 m on keep its shape while drawing a fraction of the triangles.
constexpr float kTerrainLodDistance = 12.0f;
// Grass shrinks away towards this distance (in the world shader) and its chunks stop there.
constexpr float kGrassFade = 34.0f;

struct Collected {
  std::vector<Camera*> cameras;
  Light* light = nullptr;
  Environment* environment = nullptr;
  std::vector<Terrain*> terrains;
  std::vector<ModelRenderer*> models;
  std::vector<kit::Scatter*> scatters;
  std::vector<kit::CreatureDamage*> creatures;
  std::vector<Canvas*> canvases;
  bool snowObject = false, rainObject = false;
};

template <class T>
void Newest(T*& slot, T* c) {
  if (c->isActiveAndEnabled() && (!slot || c->sequence() > slot->sequence())) slot = c;
}

void Collect(SceneObject& o, Collected& out) {
  if (!o.activeInHierarchy()) return;
  for (const auto& comp : o.components()) {
    Component* c = comp.get();
    if (!c->enabled()) continue;
    if (auto* cam = dynamic_cast<Camera*>(c)) out.cameras.push_back(cam);
    else if (auto* l = dynamic_cast<Light*>(c)) Newest(out.light, l);
    else if (auto* e = dynamic_cast<Environment*>(c)) Newest(out.environment, e);
    else if (auto* t = dynamic_cast<Terrain*>(c)) out.terrains.push_back(t);
    else if (auto* m = dynamic_cast<ModelRenderer*>(c)) out.models.push_back(m);
    else if (auto* s = dynamic_cast<kit::Scatter*>(c)) out.scatters.push_back(s);
    else if (auto* cd = dynamic_cast<kit::CreatureDamage*>(c)) out.creatures.push_back(cd);
    else if (auto* cv = dynamic_cast<Canvas*>(c)) out.canvases.push_back(cv);
  }
  // The level's weather objects ("Weather/Snow", "Weather/Rain") mean falling snow or rain.
  if (o.parent() && o.parent()->name() == "Weather") {
    if (o.name() == "Snow") out.snowObject = true;
    if (o.name() == "Rain") out.rainObject = true;
  }
  for (const auto& child : o.children()) Collect(*child, out);
}

glm::mat4 InstanceMatrix(const kit::ScatterInstance& s) {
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

}  // namespace

SceneRenderer::SceneRenderer(Renderer& renderer)
    : renderer_(renderer), skinned_(std::make_unique<SkinnedAnimals>(renderer)) {}
SceneRenderer::~SceneRenderer() = default;

MeshId SceneRenderer::MeshFor(const std::string& model, int seed) {
  const auto key = std::make_pair(model, seed);
  if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
  MeshData data;
  const auto s = static_cast<std::uint32_t>(seed);
  if (model.rfind("rifle.", 0) == 0) {
    int index = 0;
    try {
      index = std::stoi(model.substr(6));
    } catch (const std::exception&) {
      index = 0;
    }
    data = BuildRifle(kAllRifles[static_cast<std::size_t>(std::abs(index)) % kAllRifles.size()]);
  } else if (model == "bullet") {
    data = BuildBullet();
  } else if (model == "tree.conifer") {
    data = BuildConifer(s);
  } else if (model == "tree.conifer.far") {
    data = BuildConiferFar(s);
  } else if (model == "tree.broadleaf") {
    data = BuildBroadleaf(s);
  } else if (model == "tree.broadleaf.far") {
    data = BuildBroadleafFar(s);
  } else if (model == "tree.spruce") {
    data = BuildSpruce(s);
  } else if (model == "tree.spruce.far") {
    data = BuildSpruceFar(s);
  } else if (model == "tree.birch") {
    data = BuildBirch(s);
  } else if (model == "tree.birch.far") {
    data = BuildBirchFar(s);
  } else if (model == "rock") {
    data = BuildRock(s);
  } else if (model == "grass") {
    data = BuildGrassTuft(s);
  } else if (model == "blood") {
    data = BuildBloodDropMesh();
  } else if (model == "snow") {
    data = BuildSnowflakeMesh();
  } else if (model == "rain") {
    data = BuildRaindropMesh();
  } else {
    meshes_[key] = 0;  // unknown names draw nothing, and are not looked up again
    return 0;
  }
  const MeshId id = data.Empty() ? 0 : renderer_.AddMesh(data);
  meshes_[key] = id;
  return id;
}

const SceneRenderer::TerrainMeshes& SceneRenderer::TerrainFor(const std::tuple<uint32_t, int, float, float, float>& def5,
                                                             const std::vector<kit::Scatter*>& scatters,
                                                             const glm::vec3& offset) {
  // The ground darkens under the trees and rocks scattered on it, so the scatters are part of
  // what makes the meshes.
  std::string shadeKey;
  for (const kit::Scatter* s : scatters) shadeKey += ScatterKey(*s) + ";";
  const auto key = std::make_pair(def5, shadeKey);
  if (auto it = terrains_.find(key); it != terrains_.end()) return it->second;
  physics::HeightfieldDef def;
  std::tie(def.seed, def.resolution, def.size, def.height, def.roughness) = def5;
  const physics::Heightfield field(def);
  TerrainMeshes out;
  TerrainStyle style;
  std::vector<GroundShade> shades;
  for (const kit::Scatter* s : scatters) {
    const bool conifer = s->model == "tree.conifer", broadleaf = s->model == "tree.broadleaf";
    const bool tree = s->model.rfind("tree.", 0) == 0, rock = s->model == "rock";
    if (!tree && !rock) continue;
    for (const kit::ScatterInstance& p : s->instances()) {
      const bool wide = broadleaf || (!conifer && tree && p.variant == 2);
      const float radius = (rock ? 1.1f : wide ? 3.4f : 2.7f) * p.scale;
      shades.push_back({p.position.x - offset.x, p.position.z - offset.z, radius, rock ? 0.22f : 0.32f});
    }
  }
  if (!shades.empty()) style.shade = BuildShadeGrid(field, shades);
  const float level = field.MinHeight() + (field.MaxHeight() - field.MinHeight()) * 0.12f;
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
  if (!water.Empty()) out.water = renderer_.AddMesh(water);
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

  // Camera: the highest depth wins; ties go to the one met first.
  Camera* camera = nullptr;
  for (Camera* cam : c.cameras)
    if (!camera || cam->depth > camera->depth) camera = cam;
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

  // Atmosphere: the newest Environment's sky and fog, the sun from the Light; rain and snow
  // bring their own matching preset.
  std::string weather = c.environment ? c.environment->weather : "clear";
  if (c.snowObject) weather = "snow";
  else if (c.rainObject) weather = "rain";
  info_.weather = weather;
  Weather w = Weather::ClearDay;
  try {
    w = ParseWeather(weather);
  } catch (const std::invalid_argument&) {
    w = Weather::ClearDay;
  }
  ApplyAtmosphere(AtmosphereFor(w), frame);
  if (w == Weather::ClearDay) {
    if (c.environment) {
      frame.sky.zenith = c.environment->skyZenith;
      frame.sky.horizon = c.environment->skyHorizon;
      frame.fog.colour = c.environment->fogColor;
      frame.fog.start = c.environment->fogStart;
      frame.fog.end = c.environment->fogEnd;
    }
    if (c.light) {
      frame.light.direction = glm::normalize(c.light->gameObject().forward());
      frame.light.colour = c.light->color * c.light->intensity;
      frame.light.ambient = c.light->ambient;
    }
  }
  frame.camera.farPlane = std::min(frame.camera.farPlane, std::max(frame.fog.end * 1.05f, 100.0f));

  // A camera-mode canvas on the rendering camera: the panel is the backdrop at its plane
  // distance, so only models nearer than the plane are drawn, over it.
  float panelDistance = 0.0f;
  for (Canvas* cv : c.canvases)
    if (camera && cv->renderMode == CanvasMode::ScreenSpaceCamera && cv->camera.alive() &&
        &*cv->camera == &camera->gameObject())
      panelDistance = std::max(panelDistance, cv->planeDistance);

  const glm::vec3 eye = frame.camera.position;
  const glm::mat4 camWorld = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(frame.camera.rotation);
  const glm::mat4 toCamera = glm::inverse(camWorld);

  // Terrain.
  auto addTerrain = [&](const physics::HeightfieldDef& d, const glm::vec3& offset) {
    const TerrainMeshes& t = TerrainFor({d.seed, d.resolution, d.size, d.height, d.roughness}, c.scatters, offset);
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), offset);
    for (const TerrainMeshes::Tile& tile : t.tiles) {
      const Aabb moved{tile.bounds.min + offset, tile.bounds.max + offset};
      const int lod = PickTerrainLod(moved, eye, kTerrainLodDistance, static_cast<int>(tile.lods.size()));
      frame.draws.push_back({tile.lods[static_cast<std::size_t>(lod)], model, glm::vec4(1.0f)});
    }
    // Opaque water: blending a pond that fills a quarter of the view costs as much as the
    // rest of the ground, and the opaque surface also hides the lake bed from later draws.
    // The tint keeps the teal the lake bed used to lend the blended surface.
    if (t.water) frame.draws.push_back({t.water, model, {1.2f, 1.05f, 0.86f, 1.0f}});
  };
  if (panelDistance <= 0.0f) {
    for (Terrain* t : c.terrains) {
      try {
        addTerrain(t->def(), t->gameObject().position());
      } catch (const std::invalid_argument&) {
        // A terrain whose figures describe no ground draws nothing.
      }
    }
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
    if (m->model == "terrain") {
      if (panelDistance <= 0.0f) {
        physics::HeightfieldDef d;
        d.seed = static_cast<uint32_t>(m->seed);
        addTerrain(d, o.position());
      }
      continue;
    }
    if (panelDistance > 0.0f && -(toCamera * glm::vec4(o.position(), 1.0f)).z > panelDistance) continue;
    if (m->model == "blood") {
      const auto [it, fresh] = bloodStart_.try_emplace(m->sequence(), now);
      bloodSeen[m->sequence()] = it->second;
      const MeshId drop = MeshFor("blood", 0);
      frame.particles.push_back({drop, BloodSplashInstances(static_cast<std::uint32_t>(m->seed), o.position(), o.forward(),
                                                            static_cast<float>(now - it->second))});
      continue;
    }
    if (m->model.rfind("animal.", 0) == 0) {
      Species species;
      try {
        species = ParseSpecies(m->model.substr(7));
      } catch (const std::invalid_argument&) {
        continue;
      }
      SkinnedAnimals::Request req;
      req.key = m->sequence();
      req.species = species;
      req.state = "Idle";
      req.stateTime = static_cast<float>(now);
      if (Animator* a = AnimatorNear(o)) {
        req.state = a->state().empty() ? "Idle" : a->state();
        req.stateTime = static_cast<float>(a->stateTime());
      }
      req.world = world;
      req.now = now;
      kit::CreatureDamage* creature = o.GetComponent<kit::CreatureDamage>();
      if (!creature && o.parent()) creature = o.parent()->GetComponent<kit::CreatureDamage>();
      if (creature) {
        const glm::mat4 toModel = glm::inverse(world) * creature->gameObject().worldMatrix();
        for (const kit::CreatureDamage::Wound& w : creature->wounds()) req.wounds.push_back(glm::vec3(toModel * glm::vec4(w.local, 1.0f)));
      }
      Instance shadow;
      if (const MeshId mesh = skinned_->Draw(req, frame.camera, viewProj, &shadow)) {
        frame.draws.push_back({mesh, world, tint});
        shadow.tint.a = shadowStrength;
        frame.shadows.push_back(shadow);
        // The pool of a kill gathers under the body, wherever it came to lie.
        if (creature) bloodPools_[creature->sequence()] = glm::vec3(world * glm::vec4(skinned_->BodyOnGround(req.key), 1.0f));
      }
      continue;
    }
    const MeshId mesh = MeshFor(m->model, m->seed);
    if (mesh == 0) continue;
    if (m->viewModel && camera) {
      glm::mat4 local = toCamera * world;
      // A rifle the scene left at the camera's origin is held the usual way.
      if (m->model.rfind("rifle.", 0) == 0 && glm::length(glm::vec3(local[3])) < 0.01f)
        local = local * RifleViewTransform(0.0f);
      frame.viewModel.draws.push_back({mesh, local, tint});
      frame.viewModel.fovYDegrees = 50.0f;
    } else {
      frame.draws.push_back({mesh, world, tint});
    }
  }
  bloodStart_ = std::move(bloodSeen);
  skinned_->EndFrame();

  // Wounds: sprays for fresh hits, drops along a wounded animal's trail and a pool after a kill.
  if (panelDistance <= 0.0f) {
    std::vector<Instance> spray;
    std::unordered_map<std::uint64_t, glm::vec3> pools;
    for (kit::CreatureDamage* cd : c.creatures) {
      AppendWoundSprays(*cd, now, spray);
      auto it = bloodPools_.find(cd->sequence());
      const glm::vec3 rest = it != bloodPools_.end() ? it->second : cd->gameObject().position();
      pools[cd->sequence()] = rest;
      AppendBloodOnGround(*cd, rest, now, frame.shadows);
    }
    bloodPools_ = std::move(pools);
    if (!spray.empty()) frame.particles.push_back({MeshFor("blood", 0), std::move(spray)});
  }

  if (panelDistance <= 0.0f) AddScatterSets(c.scatters, frame);

  // Falling weather around the camera.
  if (w == Weather::Snow || w == Weather::Rain) {
    const bool snow = w == Weather::Snow;
    auto& particles = snow ? snow_ : rain_;
    if (!particles)
      particles = std::make_unique<WeatherParticles>(snow ? PrecipitationKind::Snow : PrecipitationKind::Rain, snow ? 700 : 600, 5);
    frame.particles.push_back({MeshFor(snow ? "snow" : "rain", 0),
                               particles->InstancesAt(static_cast<float>(now), eye, glm::vec3(snow ? 0.6f : 1.2f, 0, 0.3f))});
  }

  UiLayout layout = UiLayout::Build(engine, width, height);
  layout.Draw(frame.underlay, frame.ui, [this](std::string_view text, float size, bool bold) {
    return renderer_.Ui().MeasureText(text, size, bold);
  });
  return layout;
}

std::string SceneRenderer::ScatterKey(const kit::Scatter& s) {
  // Equal scene data makes equal placements, so a reloaded level reuses its GPU copies.
  return s.model + "|" + std::to_string(s.seed) + "|" + std::to_string(s.count) + "|" +
         (s.instances().empty() ? std::string("-") : std::to_string(s.instances().front().position.x)) + "|" +
         std::to_string(s.instances().size());
}

void SceneRenderer::AddScatterSets(const std::vector<kit::Scatter*>& scatters, RenderFrame& frame) {
  for (kit::Scatter* s : scatters) {
    if (s->instances().empty()) continue;
    const std::string key = ScatterKey(*s);
    auto it = scatters_.find(key);
    if (it == scatters_.end()) {
      ScatterSets sets;
      // Up to three meshes per scatter, by variant; trees get a cheap far version as well.
      const bool tree = s->model.rfind("tree.", 0) == 0;
      for (int v = 0; v < 3; ++v) {
        std::vector<Instance> inst;
        for (const kit::ScatterInstance& p : s->instances()) {
          if (p.variant != v) continue;
          // Grass carries its fade distance in the tint's alpha (see the world shader).
          inst.push_back({InstanceMatrix(p), {p.shade, p.shade, p.shade, s->model == "grass" ? kGrassFade : 1.0f}});
        }
        if (inst.empty()) continue;
        std::string near = s->model, far;
        // Each forest mixes in a second kind: a conifer stand has tall spruces among its pines,
        // broadleaf woods have birches, mixed woods all four.
        if (s->model == "tree.mixed") near = v == 2 ? "tree.broadleaf" : v == 1 ? "tree.spruce" : "tree.conifer";
        else if (s->model == "tree.conifer" && v == 2) near = "tree.spruce";
        else if (s->model == "tree.broadleaf" && v == 1) near = "tree.birch";
        if (tree) far = near + ".far";
        const int meshSeed = s->seed * 7 + v + 1;
        const MeshId nearMesh = MeshFor(near, meshSeed);
        if (nearMesh == 0) continue;
        if (tree) {
          // Far trees replay the near ones' outline, so they can take over at a modest distance.
          constexpr float kDetail = 35.0f;
          sets.batches.push_back({renderer_.AddInstanceSet(nearMesh, inst, 24.0f), kDetail, 0.0f});
          sets.batches.push_back({renderer_.AddInstanceSet(MeshFor(far, meshSeed), inst, 80.0f), 0.0f, kDetail});
        } else if (s->model == "grass") {
          sets.batches.push_back({renderer_.AddInstanceSet(nearMesh, inst, 16.0f), kGrassFade, 0.0f});
        } else {
          sets.batches.push_back({renderer_.AddInstanceSet(nearMesh, inst, 60.0f), 260.0f, 0.0f});
        }
      }
      it = scatters_.emplace(key, std::move(sets)).first;
    }
    frame.batches.insert(frame.batches.end(), it->second.batches.begin(), it->second.batches.end());
  }
}

}  // namespace bw::render
