// render_demo: draws a sample hunting scene (terrain, forest, meadow, water, animals, rifle,
// optional scope and weather, a UI panel), writes a PNG and reports frame rate and triangle
// counts. A developer tool for checking the look; not part of the game.
//   render_demo [--out file.png] [--frames N] [--scope] [--weather clear|overcast|dusk|snow|rain] [--hour H]
//               [--rifle 0..6] [--width W] [--height H] [--assets DIR] [--gallery] [--yaw DEG]
//               [--close SPECIES [--state STATE] [--time SECONDS] [--orbit DEG]]  (one animal close up)
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/Heightfield.h"
#include "platform/render/CameraMath.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/SkinnedAnimals.h"
#include "platform/render/models/AnimalBody.h"
#include "platform/render/models/AnimalMotion.h"
#include "platform/render/models/BloodSplash.h"
#include "platform/render/models/BulletModel.h"
#include "platform/render/models/GrassModel.h"
#include "platform/render/models/ModelRandom.h"
#include "platform/render/models/RifleModels.h"
#include "platform/render/models/RockModel.h"
#include "platform/render/models/ScopeOverlay.h"
#include "platform/render/models/SkyPresets.h"
#include "platform/render/models/TerrainModel.h"
#include "platform/render/models/TreeModels.h"
#include "platform/render/models/WaterModel.h"
#include "platform/render/models/WeatherParticles.h"

using namespace bw;
using namespace bw::render;
using namespace bw::render::models;

namespace {

// Defaults describe a full run with no arguments. An empty closeSpecies means the normal scene,
// and any other value switches main to the single-animal camera, in which state, time and orbit
// take effect.
struct Options {
  std::string out = "render_demo.png";
  int frames = 120;
  bool scope = false;
  bool gallery = false;
  float yaw = 0.0f;  // degrees to turn the camera left from the default view
  std::string weather = "clear";
  float hour = 13.0f;
  int rifle = 0;
  int width = 1280, height = 720;
  std::string assets = "assets";
  std::string closeSpecies;  // a close-up of one animal
  std::string state = "Idle_2";
  float time = 0.9f;
  float orbit = 35.0f;  // degrees round the close-up animal from side-on
};

// Walks the arguments once from left to right, so a repeated option keeps its last value. An
// unknown option, or one whose value is missing at the end of the line, prints a message and ends
// the process with status 2.
Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Captures the loop index by reference, so taking a value also moves the loop past it. Without
    // that step the value itself would be read as the next option and rejected.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--out") o.out = next();
    else if (a == "--frames") o.frames = std::atoi(next().c_str());
    else if (a == "--scope") o.scope = true;
    else if (a == "--gallery") o.gallery = true;
    else if (a == "--yaw") o.yaw = static_cast<float>(std::atof(next().c_str()));
    else if (a == "--weather") o.weather = next();
    else if (a == "--hour") o.hour = std::stof(next());
    else if (a == "--rifle") o.rifle = std::atoi(next().c_str()) % 7;
    else if (a == "--width") o.width = std::atoi(next().c_str());
    else if (a == "--height") o.height = std::atoi(next().c_str());
    else if (a == "--assets") o.assets = next();
    else if (a == "--close") o.closeSpecies = next();
    else if (a == "--state") o.state = next();
    else if (a == "--time") o.time = static_cast<float>(std::atof(next().c_str()));
    else if (a == "--orbit") o.orbit = static_cast<float>(std::atof(next().c_str()));
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      std::exit(2);
    }
  }
  return o;
}

// One placed animal. The heading is in radians about the vertical axis, and timeOffset is in
// seconds, added to the scene clock so that animals in the same state do not move in step.
struct AnimalActor {
  Species species;
  AnimalState state;
  glm::vec3 position;
  float heading;
  float timeOffset;
};

// A panel with a title, a few lines and a progress bar, the way the HUD will look.
void AddHud(UiDrawList& ui, Renderer& r, const Options& o, const FrameStats& stats, double fps) {
  const float w = static_cast<float>(o.width);
  UiQuad& panel = ui.AddQuad({24, 24, 330, 176}, {0.08f, 0.10f, 0.09f, 0.78f}, 14.0f, 10);
  panel.colourBottom = {0.05f, 0.06f, 0.05f, 0.86f};
  ui.AddText("Brackwold Ridge", 44, 38, 30, {0.96f, 0.92f, 0.80f, 1.0f}, TextAlign::Left, true, 11);
  ui.AddText("Target: red deer stag", 44, 80, 19, {0.85f, 0.88f, 0.84f, 1.0f}, TextAlign::Left, false, 11);
  char line[128];
  // The temporary string gives %s a terminated buffer and lives until the end of the full
  // statement, so its c_str() stays valid for the whole call. A long name is cut to fit the 128
  // bytes.
  std::snprintf(line, sizeof line, "Wind 3 m/s NE   %s", std::string(RifleName(kAllRifles[o.rifle])).c_str());
  ui.AddText(line, 44, 106, 17, {0.75f, 0.80f, 0.76f, 1.0f}, TextAlign::Left, false, 11);
  ui.AddQuad({44, 140, 290, 16}, {0.2f, 0.22f, 0.2f, 1.0f}, 8.0f, 11);
  // Covers exactly the same rectangle as the track under it. The amount shown is set through fill,
  // not by narrowing the quad, so both rectangles must be changed together.
  UiQuad& bar = ui.AddQuad({44, 140, 290, 16}, {0.55f, 0.80f, 0.35f, 1.0f}, 8.0f, 12);
  bar.colourBottom = {0.32f, 0.58f, 0.20f, 1.0f};
  bar.fill = 0.68f;
  ui.AddText("Stamina", 44, 160, 15, {0.7f, 0.75f, 0.7f, 1.0f}, TextAlign::Left, false, 11);
  std::snprintf(line, sizeof line, "%.0f fps   %lld tris   %d draws", fps, stats.triangles, stats.drawCalls);
  ui.AddText(line, w - 24, 24, 18, {1, 1, 1, 0.9f}, TextAlign::Right, false, 11);
  // Ammo counter bottom-right and a centred hint, in the style of the game's HUD.
  ui.AddQuad({w - 184, static_cast<float>(o.height) - 84, 160, 60}, {0.08f, 0.1f, 0.09f, 0.7f}, 10.0f, 10);
  // The centre of the box behind it: the box starts at w - 184 and is 160 wide, so its middle is w
  // - 184 + 80 = w - 104.
  ui.AddText("4 / 20", w - 104, static_cast<float>(o.height) - 74, 32, {0.98f, 0.94f, 0.8f, 1.0f},
             TextAlign::Centre, true, 11);
  ui.AddText("Hold right mouse to aim", w * 0.5f, static_cast<float>(o.height) - 44, 18,
             {1, 1, 1, 0.85f}, TextAlign::Centre, false, 11);
  (void)r;
}

}  // namespace

// Builds all static meshes and instance sets once, then refills one RenderFrame per pass and draws
// it. Only the final pass is written to the PNG. Returns 1 if the window cannot be opened.
int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  // BW_DEMO_SKIP=terrain,trees,rocks,grass,animals,water,particles,rifle,ui,overlay leaves parts out, to see what costs.
  std::string skip = std::getenv("BW_DEMO_SKIP") ? std::getenv("BW_DEMO_SKIP") : "";
  // A close-up drops the rifle, the HUD and the blood so that nothing covers the animal. The
  // leading comma keeps these names apart from whatever the environment variable held.
  if (!o.closeSpecies.empty()) skip += ",rifle,ui,particles";
  // Matches by substring, not by list entry. That works because no part name in use is contained
  // in another; a new name that is contained in an existing one would be switched off along with
  // it.
  auto skipped = [&skip](const char* what) { return skip.find(what) != std::string::npos; };
  // Declared outside the try block so that the window outlives it and stays open for the rest of
  // main.
  std::unique_ptr<Window> window;
  try {
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    // With vsync on, the measured frame rate would be held to the display's refresh rate.
    wo.vsync = false;
    wo.title = "Brackwold render demo";
    window = Window::Open(wo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // glGetString needs a current GL context, so this has to come after the window is opened.
  std::printf("GL_RENDERER: %s\nGL_VERSION: %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
  // Declared after the window and therefore destroyed before it, while the window still exists.
  Renderer renderer(UiFonts::FromAssets(o.assets));

  // Terrain.
  physics::HeightfieldDef def;
  // The seed is fixed, so each run gets the same ground, and the positions chosen by hand further
  // down keep suiting it.
  def.seed = 7;
  def.resolution = 161;
  def.size = 480.0f;
  def.height = 38.0f;
  def.roughness = 0.55f;
  const physics::Heightfield field(def);
  long long terrainTris = 0;
  // Terrain tiles at three levels of detail, with skirts hiding the seams between levels.
  struct TileIds {
    Aabb bounds;
    std::vector<MeshId> lods;
  };
  std::vector<TileIds> terrain;
  TerrainStyle terrainStyle;
  terrainStyle.skirtDepth = 1.5f;
  const Weather weather = ParseWeather(o.weather);
  if (weather == Weather::Snow) terrainStyle.snowLine = -1.0f;  // a winter level: snow on all but cliffs
  for (const TerrainTile& tile : BuildTerrainLodTiles(field, 8, {1, 2, 4}, terrainStyle)) {
    // Adds up the first level of each tile only, so the printed terrain total is for that level
    // everywhere, not for the mix of levels a frame really draws.
    terrainTris += static_cast<long long>(tile.lods[0].TriangleCount());
    TileIds ids{tile.bounds, {}};
    // The ids go in the same order as the tile's levels, because the frame loop uses the picked
    // level directly as an index into this list.
    for (const MeshData& m : tile.lods) ids.lods.push_back(renderer.AddMesh(m));
    terrain.push_back(ids);
  }

  // Vegetation and rocks: a few variants of each, scattered by seed, then instanced.
  ModelRandom rng(42);
  std::vector<MeshId> conifers, broadleaves, rocks, grass, coniferFar, broadleafFar;
  long long coniferTris = 0, broadleafTris = 0, rockTris = 0, grassTris = 0;
  for (std::uint32_t s = 0; s < 3; ++s) {
    MeshData c = BuildConifer(s + 1), b = BuildBroadleaf(s + 11), k = BuildRock(s + 21), g = BuildGrassTuft(s + 31, 6);
    // These counts are overwritten on each pass, so the report printed later gives the figures of
    // the third variant.
    coniferTris = static_cast<long long>(c.TriangleCount());
    broadleafTris = static_cast<long long>(b.TriangleCount());
    rockTris = static_cast<long long>(k.TriangleCount());
    grassTris = static_cast<long long>(g.TriangleCount());
    conifers.push_back(renderer.AddMesh(c));
    // Uses the same seed and the same index as the full conifer, so that the cheap model stands in
    // for the matching tree when the distance changes. The broadleaf pair does the same with s +
    // 11.
    coniferFar.push_back(renderer.AddMesh(BuildConiferFar(s + 1)));
    broadleafFar.push_back(renderer.AddMesh(BuildBroadleafFar(s + 11)));
    broadleaves.push_back(renderer.AddMesh(b));
    rocks.push_back(renderer.AddMesh(k));
    grass.push_back(renderer.AddMesh(g));
  }
  // Puts the water 12% of the way up the height range. With heights from 0 to 38 that would be
  // 4.56.
  const float waterLevel = field.MinHeight() + (field.MaxHeight() - field.MinHeight()) * 0.12f;
  std::vector<std::vector<Instance>> coniferSets(3), broadleafSets(3), rockSets(3), grassSets(3);
  // Keeps scattered objects 4 units inside the edge: 480 * 0.5 - 4 = 236, so x and z run from -236
  // to 236.
  const float half = def.size * 0.5f - 4.0f;
  // Takes two random numbers, the turn and then the tint. Everything scattered draws from the one
  // generator in sequence, so adding, removing or reordering a draw anywhere moves all objects and
  // animals placed after it.
  auto place = [&](float x, float z, float scale, float tintJitter) {
    Instance inst;
    const float y = field.HeightAt(x, z);
    // Sinks the object 0.1 into the ground so that its base does not show a gap on a slope. The
    // matrices are chained so that a vertex is scaled first, then turned, then moved.
    inst.model = glm::translate(glm::mat4(1.0f), {x, y - 0.1f, z});
    inst.model = glm::rotate(inst.model, rng.Range(0.0f, 6.283f), glm::vec3(0, 1, 0));
    inst.model = glm::scale(inst.model, glm::vec3(scale));
    // One factor for red, green and blue changes brightness but not hue. A jitter of 0.12 gives a
    // factor between 0.88 and 1.12.
    const float t = 1.0f + rng.Range(-tintJitter, tintJitter);
    inst.tint = {t, t, t, 1.0f};
    return inst;
  };
  int treeCount = 0, rockCount = 0, grassCount = 0;
  // The limit on tries guarantees an end even if few spots are suitable, since a rejected spot
  // uses up a try without adding a tree.
  for (int i = 0; i < 6000 && treeCount < 2600; ++i) {
    const float x = rng.Range(-half, half), z = rng.Range(-half, half);
    // The clearing is a circle of radius 28 about x 0, z 10. It takes in the camera at z 8 and the
    // hero deer at (2, -12), which is about 22.1 from the centre.
    if (glm::length(glm::vec2(x, z - 10.0f)) < 28.0f) continue;  // keep the clearing open
    const glm::vec3 n = field.NormalAt(x, z);
    // A normal with y below 0.8 means a slope steeper than about 37 degrees. Trees also stay at
    // least half a unit above the water.
    if (n.y < 0.8f || field.HeightAt(x, z) < waterLevel + 0.5f) continue;
    // Truncation turns the range into 0, 1 or 2. The upper bound stays under 3 because index 3
    // would be past the end of the sets.
    const int v = static_cast<int>(rng.Range(0.0f, 2.999f));
    if (rng.Unit() < 0.62f) {
      coniferSets[v].push_back(place(x, z, rng.Range(0.8f, 1.4f), 0.12f));
    } else {
      broadleafSets[v].push_back(place(x, z, rng.Range(0.7f, 1.15f), 0.12f));
    }
    ++treeCount;
  }
  // Unlike trees, rocks skip the slope, water and clearing tests, so each of the 600 tries places
  // one.
  for (int i = 0; i < 600; ++i) {
    const float x = rng.Range(-half, half), z = rng.Range(-half, half);
    rockSets[static_cast<int>(rng.Range(0.0f, 2.999f))].push_back(place(x, z, rng.Range(0.5f, 2.6f), 0.1f));
    ++rockCount;
  }
  // Grass is confined to a patch round the camera's position, as its batch is only drawn at short
  // range. Spots that are too low or steeper than about 32 degrees are dropped, so the count can
  // end below 5000.
  for (int i = 0; i < 5000; ++i) {
    const float x = rng.Range(-90.0f, 90.0f), z = rng.Range(-120.0f, 40.0f);
    if (field.HeightAt(x, z) < waterLevel + 0.2f || field.NormalAt(x, z).y < 0.85f) continue;
    grassSets[static_cast<int>(rng.Range(0.0f, 2.999f))].push_back(place(x, z, rng.Range(0.8f, 1.5f), 0.15f));
    ++grassCount;
  }
  std::vector<InstanceBatchDraw> batches;
  for (int v = 0; v < 3; ++v) {
    // Full trees near the hunter, cheap ones beyond the detail distance.
    constexpr float kDetail = 45.0f;
    // The frame loop tells the kinds apart by index modulo 6, so each variant must push exactly
    // four tree batches, then rocks, then grass. Near and far trees share the same instances and
    // meet at kDetail: a conifer 30 away uses the full model, one 60 away the cheap one.
    batches.push_back({renderer.AddInstanceSet(conifers[v], coniferSets[v], 24.0f), kDetail, 0.0f});
    batches.push_back({renderer.AddInstanceSet(coniferFar[v], coniferSets[v], 48.0f), 0.0f, kDetail});
    batches.push_back({renderer.AddInstanceSet(broadleaves[v], broadleafSets[v], 24.0f), kDetail, 0.0f});
    batches.push_back({renderer.AddInstanceSet(broadleafFar[v], broadleafSets[v], 48.0f), 0.0f, kDetail});
    batches.push_back({renderer.AddInstanceSet(rocks[v], rockSets[v], 40.0f), 140.0f, 0.0f});
    batches.push_back({renderer.AddInstanceSet(grass[v], grassSets[v], 16.0f), 30.0f, 0.0f});
  }
  const MeshData waterMesh = BuildWaterSurface(field, waterLevel, 60);
  // Id 0 stands for no water, and the frame loop tests for it before drawing.
  const MeshId water = waterMesh.Empty() ? 0 : renderer.AddMesh(waterMesh);

  // Animals: every species in every state, spread across the clearing and the forest edge.
  SkinnedAnimals skinned(renderer);
  long long maxAnimalTris = 0;
  for (Species s : kAllSpecies) {
    std::printf("animal %-7s triangles: near %zu, mid %zu, far %zu\n", std::string(SpeciesName(s)).c_str(),
                BuildAnimalBody(s, AnimalLod::Near).bind.TriangleCount(), BuildAnimalBody(s, AnimalLod::Mid).bind.TriangleCount(),
                BuildAnimalBody(s, AnimalLod::Far).bind.TriangleCount());
    maxAnimalTris = std::max(maxAnimalTris, static_cast<long long>(BuildAnimalBody(s, AnimalLod::Near).bind.TriangleCount()));
  }
  std::vector<AnimalActor> actors;
  const AnimalState states[] = {AnimalState::Idle, AnimalState::IdleAlert, AnimalState::Walk,
                                AnimalState::Run, AnimalState::Die};
  for (int i = 0; i < 30; ++i) {
    AnimalActor a;
    // Seven species and five states have no common factor, so the thirty steps give thirty
    // different pairs, before the first eight actors are replaced below.
    a.species = kAllSpecies[i % 7];
    a.state = states[i % 5];
    // Spreads the animals in a fan of about 69 degrees to each side of the -z direction, 14 to 74
    // units from the point x 0, z 10. An angle of 0 and a distance of 14 give z = -4.
    const float ang = -1.2f + 2.4f * rng.Unit();
    const float dist = 14.0f + 60.0f * rng.Unit();
    a.position = {std::sin(ang) * dist, 0.0f, 10.0f - std::cos(ang) * dist};
    a.position.y = field.HeightAt(a.position.x, a.position.z);
    a.heading = rng.Range(0.0f, 6.283f);
    a.timeOffset = rng.Range(0.0f, 3.0f);
    actors.push_back(a);
  }
  // The hero deer stands in the middle of the view.
  actors[0] = {Species::Deer, AnimalState::IdleAlert, {2.0f, 0.0f, -12.0f}, 0.6f, 0.0f};
  actors[1] = {Species::Boar, AnimalState::Walk, {-5.0f, 0.0f, -8.0f}, 1.9f, 0.0f};
  actors[2] = {Species::Bear, AnimalState::Idle, {9.0f, 0.0f, -22.0f}, -0.8f, 0.0f};
  actors[3] = {Species::Moose, AnimalState::Walk, {-14.0f, 0.0f, -30.0f}, 1.2f, 0.0f};
  actors[4] = {Species::Fox, AnimalState::Run, {-2.0f, 0.0f, -5.0f}, 1.57f, 0.0f};
  actors[5] = {Species::Wolf, AnimalState::IdleAlert, {6.0f, 0.0f, -6.0f}, -2.2f, 0.0f};
  actors[6] = {Species::Rabbit, AnimalState::Idle, {0.5f, 0.0f, -2.5f}, 2.5f, 0.0f};
  actors[7] = {Species::Deer, AnimalState::Die, {-8.0f, 0.0f, -16.0f}, 0.3f, 0.0f};
  // The actors set by hand carry a y of 0 until this loop puts them on the ground. Its count must
  // match the number of entries above.
  for (int i = 0; i < 8; ++i) actors[i].position.y = field.HeightAt(actors[i].position.x, actors[i].position.z);

  const MeshId rifle = renderer.AddMesh(BuildRifle(kAllRifles[o.rifle]));
  std::printf("rifle %s %zu triangles\n", std::string(RifleName(kAllRifles[o.rifle])).c_str(),
              BuildRifle(kAllRifles[o.rifle]).TriangleCount());
  const MeshId blood = renderer.AddMesh(BuildBloodDropMesh());
  const MeshId bullet = renderer.AddMesh(BuildBullet());
  const bool snowing = weather == Weather::Snow, raining = weather == Weather::Rain;
  // A mesh is made in any weather, with raindrops as the fallback, but it is only submitted when
  // it is snowing or raining.
  const MeshId flake = renderer.AddMesh(snowing ? BuildSnowflakeMesh() : BuildRaindropMesh());
  WeatherParticles precipitation(snowing ? PrecipitationKind::Snow : PrecipitationKind::Rain,
                                 snowing ? 1800 : 1800, 5);
  std::vector<MeshId> galleryRifles;
  if (o.gallery) {
    for (RifleKind k : kAllRifles) galleryRifles.push_back(renderer.AddMesh(BuildRifle(k)));
  }
  std::printf("terrain %lld tris, conifer %lld, broadleaf %lld, rock %lld, grass %lld per model\n",
              terrainTris, coniferTris, broadleafTris, rockTris, grassTris);
  std::printf("instances: %d trees, %d rocks, %d grass tufts; 30 animals (max %lld tris)\n",
              treeCount, rockCount, grassCount, maxAnimalTris);

  // Lives outside the loop: atmosphere and camera are set once here, while the draw lists are
  // emptied and refilled on each pass.
  RenderFrame frame;
  ApplyAtmosphere(AtmosphereFor(weather, o.hour), frame);
  frame.camera.viewport = {0, 0, window->DrawableSize().x, window->DrawableSize().y};
  // The narrow angle is what magnifies the scoped view: tan(31) / tan(7) makes things about 4.9
  // times larger than at 62 degrees.
  frame.camera.fovYDegrees = o.scope ? 14.0f : 62.0f;
  frame.camera.farPlane = 700.0f;
  const glm::vec3 eye(0.0f, field.HeightAt(0.0f, 8.0f) + 1.7f, 8.0f);
  frame.camera.position = eye;
  // The yaw is multiplied on the left, so it turns the finished view about the world's vertical
  // axis and the horizon stays level.
  frame.camera.rotation = glm::angleAxis(glm::radians(o.yaw), glm::vec3(0, 1, 0)) *
                          LookRotation(eye, glm::vec3(2.0f, field.HeightAt(2, -12) + 1.0f, -12.0f));
  if (!o.closeSpecies.empty()) {
    // The close-up animal stands in front of the camera; the others are sent away.
    const Species sp = ParseSpecies(o.closeSpecies);
    const glm::vec3 at(2.0f, field.HeightAt(2.0f, -12.0f), -12.0f);
    actors.resize(1);
    actors[0] = {sp, ParseAnimalState(o.state), at, 0.0f, 0.0f};
    const BodyPlan& plan = PlanFor(sp);
    const float size = plan.farSize();
    // An orbit of 0 puts the camera on the +z side of the animal and 90 on the +x side. The
    // default of 35 gives 55 degrees, an offset of about 0.57 in x and 0.82 in z.
    const float ang = glm::radians(90.0f - o.orbit);
    const glm::vec3 look = at + glm::vec3(0.0f, plan.shoulderHeight * 0.75f, 0.1f * size);
    // The distance grows with the animal so that each fills a similar part of the picture, and the
    // constant keeps the camera off small ones. A size of 2 gives 2 * 2.2 + 0.8 = 5.2, with the
    // camera raised by a quarter of that.
    frame.camera.position = look + glm::vec3(std::cos(ang), 0.25f, std::sin(ang)) * (size * 2.2f + 0.8f);
    frame.camera.fovYDegrees = 50.0f;
    // Replaces the rotation set earlier, so the yaw option has no effect on a close-up.
    frame.camera.rotation = LookRotation(frame.camera.position, look);
  }
  if (o.gallery) {
    // Comes last, so the gallery camera wins over both the default and the close-up position.
    frame.camera.position = {0.0f, field.HeightAt(0, 0) + 1.6f, 1.4f};
    frame.camera.rotation = LookRotation(frame.camera.position, frame.camera.position + glm::vec3(0, -0.35f, -1));
  }

  double fps = 0.0;
  FrameStats stats;
  // At least one pass must run, because the picture is saved on the last one.
  const int frames = std::max(1, o.frames);
  auto start = std::chrono::steady_clock::now();
  int measured = 0;
  // CPU time per frame, which stays meaningful when other work shares the machine: the main
  // thread (draw calls, vertex work) and the whole process (adds the rasteriser threads).
  auto cpuMs = [](clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
  };
  double mainStart = 0.0, processStart = 0.0;
  for (int f = 0; f < frames; ++f) {
    SDL_Event ev;
    // Events are drained and discarded to keep the queue from filling. Closing the window
    // therefore does not stop the run.
    while (SDL_PollEvent(&ev)) {
    }
    const float t = 0.9f + f / 60.0f;  // a fixed step keeps the picture reproducible
    // The code below only appends, so anything left uncleared would be drawn again on top of the
    // new frame.
    frame.draws.clear();
    frame.transparentDraws.clear();
    frame.particles.clear();
    frame.shadows.clear();
    frame.viewModel.draws.clear();
    frame.ui.Clear();
    if (!skipped("terrain")) {
      for (const TileIds& tile : terrain) {
        const int lod = PickTerrainLod(tile.bounds, frame.camera.position, 60.0f, static_cast<int>(tile.lods.size()));
        frame.draws.push_back({tile.lods[static_cast<std::size_t>(lod)], glm::mat4(1.0f), glm::vec4(1.0f)});
      }
    }
    frame.batches.clear();
    for (std::size_t i = 0; i < batches.size(); ++i) {
      // Depends on the push order of the batches: within each group of six, 0 to 3 are trees, 4 is
      // rocks and 5 is grass.
      const bool isGrass = i % 6 == 5, isTree = i % 6 < 4, isRock = i % 6 == 4;
      if ((isGrass && skipped("grass")) || (isTree && skipped("trees")) || (isRock && skipped("rocks"))) continue;
      frame.batches.push_back(batches[i]);
    }
    {
      const glm::mat4 viewProj = ProjectionMatrix(frame.camera) * ViewMatrix(frame.camera);
      for (std::size_t k = 0; k < actors.size(); ++k) {
        const AnimalActor& a = actors[k];
        if (skipped("animals")) break;
        SkinnedAnimals::Request req;
        // Derived from the actor's index, so an actor keeps the same key from frame to frame and
        // no two share one.
        req.key = k + 1;
        req.species = a.species;
        req.state = a.state;
        // A close-up is frozen at the requested time. Otherwise dying animals advance only to 1.2
        // seconds and hold there, while the rest run on: at t = 2.0 an offset of 1.5 gives 3.5.
        req.stateTime = !o.closeSpecies.empty() ? o.time : a.state == AnimalState::Die ? std::min(t, 1.2f) : t + a.timeOffset;
        req.world = glm::rotate(glm::translate(glm::mat4(1.0f), a.position), a.heading, glm::vec3(0, 1, 0));
        req.now = t;
        Instance shadow;
        // An id of 0 means there is nothing to draw for this actor, and its shadow is then left
        // out too.
        if (const MeshId m = skinned.Draw(req, frame.camera, viewProj, &shadow)) {
          frame.draws.push_back({m, req.world, glm::vec4(1.0f)});
          shadow.tint.a = 0.5f;
          frame.shadows.push_back(shadow);
        }
      }
      skinned.EndFrame();
    }
    if (!skipped("water") && water != 0) frame.transparentDraws.push_back({water, glm::mat4(1.0f), {1, 1, 1, 0.78f}});
    // A shot has just hit the dying deer.
    const glm::vec3 hit = actors[7].position + glm::vec3(0, 1.0f, 0);
    // The splash age wraps every 0.85 seconds, so it replays for as long as the run lasts. The
    // first frame, at t = 0.9, shows it at 0.05.
    if (!skipped("particles")) frame.particles.push_back({blood, BloodSplashInstances(9, hit, {0.3f, 0.1f, -1.0f}, std::fmod(t, 0.85f))});
    Instance b;
    // The bullet flies from 2 to 10 units ahead of the standing eye point once a second. At t =
    // 1.25 it is 4 units out. It is drawn at three times its size.
    b.model = glm::scale(glm::translate(glm::mat4(1.0f), eye + glm::vec3(0.25f, -0.05f, -2.0f - std::fmod(t, 1.0f) * 8.0f)), glm::vec3(3.0f));
    frame.particles.push_back({bullet, {b}});
    if (snowing || raining) frame.particles.push_back({flake, precipitation.InstancesAt(t, frame.camera.position)});
    if (o.gallery) {
      for (std::size_t i = 0; i < galleryRifles.size(); ++i) {
        // Stacks the rifles 0.1 apart from the top down, so seven of them run from 0.3 to -0.3.
        // The quarter turn that follows shows them from the side.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.0f, 0.3f - 0.1f * static_cast<float>(i), -1.1f});
        m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 1, 0));
        m = glm::scale(m, glm::vec3(0.55f));
        frame.viewModel.draws.push_back({galleryRifles[i], m, glm::vec4(1.0f)});
      }
    } else if (!o.scope && !skipped("rifle")) {
      frame.viewModel.draws.push_back({rifle, RifleViewTransform(0.0f), glm::vec4(1.0f)});
    }
    if (o.scope) {
      ScopeStyle scope;
      // Goes together with worldClip below, which limits the world to the scope window. Both the
      // overlay and that rectangle are worked out from the same width and height so that they line
      // up.
      scope.worldClipped = true;
      if (!skipped("overlay")) AppendScopeOverlay(frame.ui, static_cast<float>(o.width), static_cast<float>(o.height), scope);
      frame.worldClip = ScopeWindowRect(static_cast<float>(o.width), static_cast<float>(o.height));
    }
    // Runs before Draw, so the HUD shows the statistics and frame rate of the frame before.
    if (!skipped("ui")) AddHud(frame.ui, renderer, o, stats, fps);
    renderer.Draw(frame);
    stats = renderer.LastStats();
    if (f == frames - 1) {
      // Waits for the drawing to complete. The pixels must be read before the swap, as the back
      // buffer's contents are undefined after it.
      glFinish();
      WritePng(o.out, renderer.ReadPixels());
    }
    window->SwapBuffers();
    // The clocks start once the fifth frame has been swapped, so f = 5 is the first one counted.
    // The default 120 frames give 115 measured ones.
    if (f == 4) {  // skip warm-up frames
      start = std::chrono::steady_clock::now();
      mainStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    }
    if (f >= 5) {
      ++measured;
      const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      fps = secs > 0 ? measured / secs : 0.0;
    }
  }
  std::printf("frames %d, %.1f fps at %dx%d; last frame: %d draw calls, %lld triangles, %d chunks drawn, %d culled, %d draws culled\n",
              frames, fps, o.width, o.height, stats.drawCalls, stats.triangles, stats.chunksDrawn,
              stats.chunksCulled, stats.meshDrawsCulled);
  // Runs of five frames or fewer measure nothing. The test avoids a division by zero and also
  // ensures that the start times were taken.
  if (measured > 0) {
    const double mainMs = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - mainStart) / measured;
    const double allMs = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart) / measured;
    std::printf("cpu per frame: main thread %.2f ms, all threads %.2f ms\n", mainMs, allMs);
  }
  std::printf("wrote %s\n", o.out.c_str());
  return 0;
}
