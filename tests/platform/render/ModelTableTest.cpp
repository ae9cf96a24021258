// The model table: names are unique, every model builds, every scattered kind draws real meshes
// (trees with a far version), and every model name the shipped scenes and prefabs use is in the
// table, so a typo in scene data fails here instead of drawing nothing.
// Depends on: ModelTable, nlohmann-json, the shipped assets.
#include "platform/render/ModelTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "TestAssets.h"

namespace bw::render {
namespace {

// Checks the model table against itself and against the JSON data that refers to it by name.
// FindModel turns a name into an id and Model turns an id into its entry. The last test walks the
// scene and prefab files recursively and keeps two lists, because ModelRenderer names are looked
// up with FindModel but Scatter names with FindScatterRecipe.
TEST(ModelTable, NamesAreUniqueAndEveryMeshBuilds) {
  std::set<std::string> names;
  for (const ModelEntry& e : ModelTable()) {
    EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
    // An id is the entry's position in the table: after the third insert the set holds 3 names, so
    // id 2 is expected. A duplicate does not grow the set, which also throws off the ids expected
    // after it.
    EXPECT_EQ(FindModel(e.name), static_cast<ModelId>(names.size() - 1)) << e.name;
    if (e.kind == ModelKind::Mesh || e.kind == ModelKind::Blood) {
      ASSERT_TRUE(e.build) << e.name;
      EXPECT_FALSE(e.build(1).Empty()) << e.name;
    }
  }
  for (const char* name : {"rifle.0", "rifle.6", "bullet", "blood", "animal.deer", "animal.rabbit", "terrain", "rock"})
    EXPECT_NE(FindModel(name), kNoModel) << name;
  EXPECT_EQ(Model(FindModel("animal.bear")).species, models::Species::Bear);
  EXPECT_TRUE(Model(FindModel("rifle.3")).rifle);
  EXPECT_FALSE(Model(FindModel("bullet")).rifle);
}

TEST(ModelTable, UnknownNamesAreNoModel) {
  for (const char* name : {"", "rifle.7", "rifle.", "animal.", "animal.dragon", "Rock", "tree"})
    EXPECT_EQ(FindModel(name), kNoModel) << name;
  EXPECT_THROW(Model(kNoModel), std::out_of_range);
  // Valid ids run from 0 to size - 1, so this is the first one past the end.
  EXPECT_THROW(Model(static_cast<ModelId>(ModelTable().size())), std::out_of_range);
  EXPECT_EQ(FindScatterRecipe("tree.palm"), nullptr);
}

TEST(ModelTable, ScatteredKindsDrawRealMeshes) {
  for (const ScatterRecipe& r : ScatterRecipes()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool tree = r.name.rfind("tree.", 0) == 0;
    for (std::size_t v = 0; v < 3; ++v) {
      // Stops the test here, since Model throws for kNoModel.
      ASSERT_NE(r.near[v], kNoModel) << r.name << " variant " << v;
      EXPECT_EQ(Model(r.near[v]).kind, ModelKind::Mesh);
      EXPECT_EQ(r.far[v] != kNoModel, tree) << r.name << ": trees, and only trees, have a far version";
    }
  }
  const ScatterRecipe* mixed = FindScatterRecipe("tree.mixed");
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->near[0], FindModel("tree.conifer"));
  EXPECT_EQ(mixed->near[2], FindModel("tree.broadleaf"));
  // Near and far share the variant index, so a broadleaf stays a broadleaf at distance.
  EXPECT_EQ(mixed->far[2], FindModel("tree.broadleaf.far"));
}

// Every value a scene or prefab gives ModelRenderer.model or Scatter.model, with where it is.
void ModelNames(const nlohmann::json& j, const std::string& file, std::vector<std::pair<std::string, std::string>>& models,
                std::vector<std::pair<std::string, std::string>>& scattered) {
  if (j.is_object()) {
    // The order matters: operator[] on a const json must not be given a missing key.
    if (j.contains("type") && j.contains("fields") && j["fields"].contains("model")) {
      const std::string type = j["type"];
      if (type == "ModelRenderer") models.emplace_back(j["fields"]["model"], file);
      if (type == "Scatter") scattered.emplace_back(j["fields"]["model"], file);
    }
    // Overrides hold the name directly under a key with a suffix: "x#Scatter.model": "rock" adds
    // "rock" to scattered.
    if (j.contains("set") && j["set"].is_object())
      for (const auto& [key, value] : j["set"].items()) {
        if (key.ends_with("#ModelRenderer.model")) models.emplace_back(value, file);
        if (key.ends_with("#Scatter.model")) scattered.emplace_back(value, file);
      }
    // This revisits the fields read above, but a model name is a plain string, where the recursion
    // ends, so it is not added twice.
    for (const auto& [key, value] : j.items()) ModelNames(value, file, models, scattered);
  } else if (j.is_array()) {
    for (const auto& value : j) ModelNames(value, file, models, scattered);
  }
}

TEST(ModelTable, EveryModelTheShippedDataNamesIsInTheTable) {
  std::vector<std::pair<std::string, std::string>> models, scattered;
  const std::filesystem::path assets = testing::AssetsDir();
  for (const char* dir : {"scenes", "prefabs"})
    for (const auto& entry : std::filesystem::directory_iterator(assets / dir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      ModelNames(nlohmann::json::parse(in), entry.path().filename().string(), models, scattered);
    }
  // Without these minimums, a scan that found nothing would let both loops below pass.
  ASSERT_GT(models.size(), 10u) << "the scan found the shipped models";
  ASSERT_GT(scattered.size(), 10u);
  for (const auto& [name, file] : models) EXPECT_NE(FindModel(name), kNoModel) << name << " in " << file;
  for (const auto& [name, file] : scattered) EXPECT_NE(FindScatterRecipe(name), nullptr) << name << " in " << file;
}

}  // namespace
}  // namespace bw::render
