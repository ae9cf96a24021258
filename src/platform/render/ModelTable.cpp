// ModelTable: the model and scatter tables. Depends on: the procedural models.
#include "platform/render/ModelTable.h"

#include <stdexcept>

#include "platform/render/models/BloodSplash.h"
#include "platform/render/models/BulletModel.h"
#include "platform/render/models/GrassModel.h"
#include "platform/render/models/MuzzleFlash.h"
#include "platform/render/models/RifleModels.h"
#include "platform/render/models/RockModel.h"
#include "platform/render/models/TreeModels.h"
#include "platform/render/models/WeatherParticles.h"

namespace bw::render {

namespace {

using namespace models;

ModelEntry Mesh(std::string name, std::function<MeshData(std::uint32_t)> build) {
  ModelEntry e;
  e.name = std::move(name);
  e.build = std::move(build);
  return e;
}

std::vector<ModelEntry> MakeTable() {
  std::vector<ModelEntry> t;
  // The rifles of the catalogue, in its order.
  for (std::size_t i = 0; i < kAllRifles.size(); ++i) {
    ModelEntry e = Mesh("rifle." + std::to_string(i), [kind = kAllRifles[i]](std::uint32_t) { return BuildRifle(kind); });
    e.rifle = true;
    t.push_back(std::move(e));
  }
  t.push_back(Mesh("bullet", [](std::uint32_t) { return BuildBullet(); }));
  t.push_back(Mesh("muzzleflash", [](std::uint32_t) { return BuildMuzzleFlash(); }));
  t.push_back(Mesh("tree.conifer", BuildConifer));
  t.push_back(Mesh("tree.conifer.far", BuildConiferFar));
  t.push_back(Mesh("tree.broadleaf", BuildBroadleaf));
  t.push_back(Mesh("tree.broadleaf.far", BuildBroadleafFar));
  t.push_back(Mesh("tree.spruce", BuildSpruce));
  t.push_back(Mesh("tree.spruce.far", BuildSpruceFar));
  t.push_back(Mesh("tree.birch", BuildBirch));
  t.push_back(Mesh("tree.birch.far", BuildBirchFar));
  t.push_back(Mesh("rock", BuildRock));
  t.push_back(Mesh("grass", [](std::uint32_t seed) { return BuildGrassTuft(seed); }));
  // Falling weather's droplets (drawn around the camera in snowy and rainy levels).
  t.push_back(Mesh("snow", [](std::uint32_t) { return BuildSnowflakeMesh(); }));
  t.push_back(Mesh("rain", [](std::uint32_t) { return BuildRaindropMesh(); }));
  ModelEntry blood = Mesh("blood", [](std::uint32_t) { return BuildBloodDropMesh(); });
  blood.kind = ModelKind::Blood;
  t.push_back(std::move(blood));
  for (Species s : kAllSpecies) {
    ModelEntry e;
    e.name = "animal." + std::string(SpeciesName(s));
    e.kind = ModelKind::Animal;
    e.species = s;
    t.push_back(std::move(e));
  }
  ModelEntry terrain;
  terrain.name = "terrain";
  terrain.kind = ModelKind::Terrain;
  t.push_back(std::move(terrain));
  return t;
}

ScatterRecipe Trees(std::string name, std::array<const char*, 3> variants) {
  ScatterRecipe r;
  r.name = std::move(name);
  for (std::size_t v = 0; v < 3; ++v) {
    r.near[v] = FindModel(variants[v]);
    r.far[v] = FindModel(std::string(variants[v]) + ".far");
  }
  // Far trees replay the near ones' outline, so they can take over at a modest distance.
  r.nearChunk = 24.0f;
  r.farChunk = 80.0f;
  r.nearUntil = 35.0f;
  return r;
}

ScatterRecipe Plain(std::string name, const char* model, float chunk, float until) {
  ScatterRecipe r;
  r.name = std::move(name);
  r.near.fill(FindModel(model));
  r.nearChunk = chunk;
  r.nearUntil = until;
  return r;
}

}  // namespace

const std::vector<ModelEntry>& ModelTable() {
  static const std::vector<ModelEntry> table = MakeTable();
  return table;
}

ModelId FindModel(std::string_view name) {
  const auto& t = ModelTable();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].name == name) return static_cast<ModelId>(i);
  return kNoModel;
}

const ModelEntry& Model(ModelId id) {
  const auto& t = ModelTable();
  if (id < 0 || static_cast<std::size_t>(id) >= t.size()) throw std::out_of_range("no model " + std::to_string(id));
  return t[static_cast<std::size_t>(id)];
}

const std::vector<ScatterRecipe>& ScatterRecipes() {
  static const std::vector<ScatterRecipe> recipes{
      // Each forest mixes in a second kind: tall spruces among the pines, slim birches in the
      // broadleaf woods, and mixed woods have pine, spruce and broadleaf.
      Trees("tree.conifer", {"tree.conifer", "tree.conifer", "tree.spruce"}),
      Trees("tree.broadleaf", {"tree.broadleaf", "tree.birch", "tree.broadleaf"}),
      Trees("tree.mixed", {"tree.conifer", "tree.spruce", "tree.broadleaf"}),
      // The edge of a northern wood, where birches come up among the pines and spruces.
      Trees("tree.boreal", {"tree.conifer", "tree.spruce", "tree.birch"}),
      Plain("rock", "rock", 60.0f, 260.0f),
      Plain("grass", "grass", 16.0f, 34.0f),
  };
  return recipes;
}

const ScatterRecipe* FindScatterRecipe(std::string_view name) {
  for (const ScatterRecipe& r : ScatterRecipes())
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace bw::render
