// Render module CPU costs: the work done per frame (culling, animal poses, text layout) and the
// one-off work of building a level's meshes. Targets on this desktop class of core, leaving room
// for a phone: culling 5,000 single boxes under 0.5 ms (frames cull chunks, a few hundred of
// them), 30 animal poses under 0.05 ms, a HUD's text under 0.05 ms, a level's terrain under 10 ms,
// a frame's snow (700 flakes) baked into one draw under 0.1 ms, the splash painted on the CPU at
// 1280x720 (the first frame, before any GPU program) under 4 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/Heightfield.h"
#include "platform/render/BakedInstances.h"
#include "platform/render/CameraMath.h"
#include "platform/render/Font.h"
#include "platform/render/Frustum.h"
#include "platform/render/InstanceChunks.h"
#include "platform/render/SplashScreen.h"
#include "platform/render/TestAssets.h"
#include "platform/render/UiPainter.h"
#include "platform/render/models/AnimalBody.h"
#include "platform/render/models/AnimalMotion.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/TerrainModel.h"
#include "platform/render/models/TreeModels.h"
#include "platform/render/models/WeatherParticles.h"

namespace {

using namespace bw::render;

std::vector<Instance> Forest(int count) {
  models::ModelRandom rng(1);
  std::vector<Instance> out(static_cast<std::size_t>(count));
  for (Instance& i : out) {
    i.model = glm::translate(glm::mat4(1.0f), {rng.Range(-240, 240), 0.0f, rng.Range(-240, 240)});
  }
  return out;
}

void BM_FrustumCull5000Boxes(benchmark::State& state) {
  CameraDesc cam;
  cam.position = {0, 2, 0};
  const Frustum f = Frustum::FromMatrix(ProjectionMatrix(cam) * ViewMatrix(cam));
  const std::vector<Instance> forest = Forest(5000);
  const Aabb tree{{-2, 0, -2}, {2, 8, 2}};
  for (auto _ : state) {
    int visible = 0;
    for (const Instance& i : forest) visible += f.Intersects(TransformAabb(tree, i.model)) ? 1 : 0;
    benchmark::DoNotOptimize(visible);
  }
}
BENCHMARK(BM_FrustumCull5000Boxes);

void BM_SplitForestIntoChunks(benchmark::State& state) {
  const std::vector<Instance> forest = Forest(5000);
  for (auto _ : state) benchmark::DoNotOptimize(SplitIntoChunks(forest, Aabb{{-2, 0, -2}, {2, 8, 2}}, 40.0f));
}
BENCHMARK(BM_SplitForestIntoChunks);

// Falling snow moves every frame, so its copies are baked again each frame (vertices only).
void BM_BakeAFrameOfSnow(benchmark::State& state) {
  const MeshData flake = models::BuildSnowflakeMesh();
  std::vector<Instance> flakes = Forest(700);
  BakedMesh baked;
  BakeInstances(flake, flakes, baked);
  for (auto _ : state) {
    BakeInstanceVertices(flake, flakes, baked);
    benchmark::DoNotOptimize(baked.vertices.data());
  }
}
BENCHMARK(BM_BakeAFrameOfSnow);

void BM_ThirtyAnimalPoses(benchmark::State& state) {
  // Pose and skin thirty animals at the middle level of detail, as a busy frame would.
  std::vector<models::AnimalMotion> motions;
  std::vector<SkinnedMesh> meshes;
  for (models::Species s : models::kAllSpecies) {
    motions.emplace_back(s);
    meshes.push_back(models::BuildAnimalBody(s, models::AnimalLod::Mid));
  }
  MeshData posed;
  float t = 0.0f;
  for (auto _ : state) {
    for (std::size_t i = 0; i < 30; ++i) {
      const models::AnimalPose p = motions[i % 7].Pose(models::AnimalState::Walk, t + static_cast<float>(i), 0.0f);
      SkinMesh(meshes[i % 7], p.skin, posed);
      benchmark::DoNotOptimize(posed.vertices.data());
    }
    t += 1.0f / 60.0f;
  }
}
BENCHMARK(BM_ThirtyAnimalPoses);

void BM_HudTextLayout(benchmark::State& state) {
  const auto font = Font::Load(testing::AssetsDir() + "/fonts/DejaVuSans.ttf");
  const char* lines[] = {"Brackwold Ridge", "Target: red deer stag", "Wind 3 m/s NE   Ranger .270",
                         "Stamina", "4 / 20", "Hold right mouse to aim", "61 fps   48000 tris"};
  font->Atlas(18.0f);  // baking happens once per size, outside the frame
  for (auto _ : state) {
    for (const char* l : lines) benchmark::DoNotOptimize(font->Layout(l, 10.0f, 10.0f, 18.0f, TextAlign::Left));
  }
}
BENCHMARK(BM_HudTextLayout);

void BM_TerrainTiles161(benchmark::State& state) {
  bw::physics::HeightfieldDef def;
  def.resolution = 161;
  def.size = 480.0f;
  const bw::physics::Heightfield field(def);
  for (auto _ : state) benchmark::DoNotOptimize(models::BuildTerrainLodTiles(field, 8, {1, 2, 4}));
}
BENCHMARK(BM_TerrainTiles161)->Unit(benchmark::kMillisecond);

void BM_BuildTreeVariants(benchmark::State& state) {
  for (auto _ : state) {
    for (std::uint32_t s = 0; s < 6; ++s) {
      benchmark::DoNotOptimize(models::BuildConifer(s));
      benchmark::DoNotOptimize(models::BuildBroadleaf(s));
    }
  }
}
BENCHMARK(BM_BuildTreeVariants);

// Reading and checking a font as the game does at start-up (before any text is laid out).
void BM_ReadFont(benchmark::State& state) {
  const std::string path = bw::render::testing::AssetsDir() + "/fonts/DejaVuSans.ttf";
  for (auto _ : state) benchmark::DoNotOptimize(Font::Load(path));
}
BENCHMARK(BM_ReadFont)->Unit(benchmark::kMillisecond);

// Baking a fresh font's atlases of the sizes a menu first shows.
void BM_BakeMenuAtlases(benchmark::State& state) {
  const std::string path = bw::render::testing::AssetsDir() + "/fonts/DejaVuSans.ttf";
  for (auto _ : state) {
    state.PauseTiming();
    const std::unique_ptr<Font> font = Font::Load(path);
    state.ResumeTiming();
    for (float size : {14.0f, 18.0f, 24.0f, 40.0f})
      benchmark::DoNotOptimize(font->Atlas(size).coverage.data());
  }
}
BENCHMARK(BM_BakeMenuAtlases)->Unit(benchmark::kMillisecond);

// The first frame's picture: the splash laid out, then painted with fresh fonts (nothing of a
// glyph rasterised before), as a cold start paints it.
void BM_PaintSplash1280x720(benchmark::State& state) {
  const std::string assets = bw::render::testing::AssetsDir();
  const std::unique_ptr<Font> measureFont = Font::Load(assets + "/fonts/DejaVuSans.ttf");
  const UiDrawList list = bw::render::testing::SplashDrawList(
      assets, 1280, 720,
      [&](std::string_view text, float size, bool) { return measureFont->Measure(text, size); });
  for (auto _ : state) {
    state.PauseTiming();
    const std::unique_ptr<Font> regular = Font::Load(assets + "/fonts/DejaVuSans.ttf");
    const std::unique_ptr<Font> bold = Font::Load(assets + "/fonts/DejaVuSans-Bold.ttf");
    state.ResumeTiming();
    UiPainter painter(*regular, *bold, PixelOrder::Bgra);
    painter.Begin(1280, 720, glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    painter.Paint(list);
    benchmark::DoNotOptimize(painter.pixels().data());
  }
}
BENCHMARK(BM_PaintSplash1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
