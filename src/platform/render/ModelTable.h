// ModelTable: every model the renderer can draw, in one table from the name scene data uses
// (`ModelRenderer.model`, `Scatter.model`) to what builds it. The renderer resolves each name
// once into a ModelId (an index into the table) and dispatches on the entry's kind from then
// on, so adding a model is one row here (and its builder under models/).
//
// Kinds: Mesh (a static mesh built once per seed), Animal (a species, posed each frame from its
// Animator), Blood (a splash of droplets), Terrain (a default heightfield from the seed).
// Scatter recipes say which meshes the copies of a scattered kind draw, per variant, near and far.
// Depends on: MeshData, the procedural models.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/render/models/AnimalSpecies.h"

namespace bw::render {

using ModelId = std::int32_t;
inline constexpr ModelId kNoModel = -1;

enum class ModelKind { Mesh, Animal, Blood, Terrain };

struct ModelEntry {
  std::string name;
  ModelKind kind = ModelKind::Mesh;
  std::function<MeshData(std::uint32_t seed)> build;  // Mesh and Blood: the mesh for a seed
  models::Species species = models::Species::Deer;    // Animal
  bool rifle = false;  // a rifle left at its camera's origin is drawn in the first-person hold
};

// How the copies of one scattered kind are drawn: the mesh of each variant (0..2) near, and
// optionally a cheap far version that takes over at `nearUntil` metres.
struct ScatterRecipe {
  std::string name;
  std::array<ModelId, 3> near{kNoModel, kNoModel, kNoModel};
  std::array<ModelId, 3> far{kNoModel, kNoModel, kNoModel};
  float nearChunk = 60.0f;   // instance chunk size (metres) of the near sets
  float farChunk = 80.0f;
  float nearUntil = 260.0f;  // near copies are drawn up to this distance
};

const std::vector<ModelEntry>& ModelTable();
// The entry of `name`, or kNoModel.
ModelId FindModel(std::string_view name);
// Throws std::out_of_range for an id outside the table.
const ModelEntry& Model(ModelId id);

const std::vector<ScatterRecipe>& ScatterRecipes();
// The recipe of a scattered kind, or nullptr.
const ScatterRecipe* FindScatterRecipe(std::string_view name);

}  // namespace bw::render
