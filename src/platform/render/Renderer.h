// Renderer: draws a RenderFrame: the first-person view model, opaque mesh draws (frustum-culled,
// grouped by mesh into instanced calls) and instanced sets split into culled ground chunks, all
// nearest first; then the sky, particles, blended draws, the UI and last the player notices. Owns every GPU mesh and
// instance set it was given. Needs a current GL 3.3 core (or ES 3.0) context, e.g. from Window.
#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/render/BakedInstances.h"
#include "platform/render/Image.h"
#include "platform/render/InstanceChunks.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/UiRenderer.h"

namespace bw::render {

struct FrameStats {
  int drawCalls = 0;
  long long triangles = 0;
  int meshDrawsCulled = 0;
  int chunksDrawn = 0;
  int chunksCulled = 0;
  long long instancesDrawn = 0;
  int worldWidth = 0;   // the size the world was drawn at (smaller than the screen when scaled)
  int worldHeight = 0;
};

class Renderer {
 public:
  // Programs are built when first drawn with; `cache`, when given, keeps them between runs.
  explicit Renderer(const UiFonts& fonts, std::shared_ptr<ProgramCache> cache = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Mesh ids start at 1; 0 is never a valid mesh.
  MeshId AddMesh(const MeshData& mesh);
  // Replaces a mesh's vertices (and its indices when `indicesToo`), for meshes posed each frame.
  // Instance sets added before keep the copies they were baked with.
  void UpdateMesh(MeshId mesh, const MeshData& data, bool indicesToo);
  // Splits the instances into `cellSize` ground chunks and uploads each once. A chunk of a small
  // mesh is baked into one buffer drawn with one plain call (BakedInstances); particles of a
  // small mesh are baked each frame the same way.
  InstanceSetId AddInstanceSet(MeshId mesh, std::span<const Instance> instances,
                               float cellSize = 48.0f);
  // Copies of several meshes drawn as one set (grass tufts of three shapes): each cell's copies
  // of the small meshes are baked together into one buffer, so the cell is one call. A cell is
  // culled by the bounds of all its copies, so the meshes should share one cut-off distance.
  struct InstanceGroup {
    MeshId mesh = 0;
    std::span<const Instance> instances;
  };
  InstanceSetId AddInstanceSet(std::span<const InstanceGroup> groups, float cellSize = 48.0f);
  const Aabb& MeshBounds(MeshId mesh) const;
  // How many meshes have been added (ids 1..meshCount()).
  std::size_t meshCount() const { return meshes_.size(); }
  std::size_t instanceSetCount() const { return sets_.size(); }

  void Draw(const RenderFrame& frame);
  // Draws a frame whose UI hides the world (the splash) without running any GPU program: the
  // UI is painted on the CPU (UiPainter) and copied to the screen, so the first frame of a run
  // needs no program compiled. False, with nothing drawn, for a frame it cannot draw so (the
  // world shows, an underlay, an image quad, a viewport off the window's origin); Draw then.
  // Frames drawn either way look the same to within rounding.
  bool DrawPainted(const RenderFrame& frame);
  // Takes one step towards a program that no frame has needed yet (starts its build, or checks
  // a started one: two calls a program); false when all are built. Called once a frame after
  // the first, so the first frame pays only for what it draws.
  bool PrepareOne();
  // Draws the world of later frames at this share of the viewport's resolution (clamped to
  // [0.05, 1]) into an offscreen buffer stretched onto the screen; the UI keeps the screen's
  // resolution. 1 draws the world straight to the screen.
  void SetWorldScale(float scale);
  float worldScale() const { return worldScale_; }
  const FrameStats& LastStats() const { return stats_; }
  // The last frame's viewport as RGBA, top row first. Call before swapping buffers.
  RgbaImage ReadPixels() const;
  UiRenderer& Ui() { return *ui_; }

 private:
  // A cell of a set: the copies of its small meshes baked into one buffer, an instance stream
  // for each bigger mesh.
  struct Chunk {
    Aabb bounds;
    std::uint32_t count = 0;  // copies
    long long triangles = 0;  // over all copies
    std::unique_ptr<BakedBuffer> baked;
    std::vector<std::unique_ptr<InstanceBuffer>> instanced;
    int Draw() const;  // the number of calls it took
  };
  // One particle batch's buffer, kept between frames while the slot's mesh stays the same.
  struct ParticleSlot {
    MeshId mesh = 0;
    std::size_t count = 0;
    std::unique_ptr<BakedBuffer> baked;
    std::unique_ptr<InstanceBuffer> instanced;
  };
  struct InstanceSet {
    std::vector<Chunk> chunks;
  };
  const Mesh& MeshAt(MeshId id) const;
  void SetWorldUniforms(const RenderFrame& frame, const glm::mat4& viewProj);
  // The band of root distances the world shader draws copies in (kEveryCopy: all of them).
  static constexpr glm::vec2 kEveryCopy{0.0f, 1.0e30f};
  void SetCopyRange(const glm::vec2& range);
  glm::vec2 copyRange_ = kEveryCopy;
  void DrawSingle(const MeshDraw& draw);
  void DrawSky(const RenderFrame& frame, const glm::mat4& viewProj);
  void DrawShadows(const RenderFrame& frame, const glm::mat4& viewProj);
  // The player notices shown over everything, as a list of their own (empty when none).
  UiDrawList NoticeList(const RenderFrame& frame, int width, int height);
  // Binds the offscreen world buffer, (re)made at this size when needed.
  void BindOffscreen(int width, int height);
  void ReleaseOffscreen();

  struct Offscreen {
    unsigned fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
  };
  Offscreen offscreen_;
  float worldScale_ = 1.0f;

  std::vector<std::unique_ptr<Mesh>> meshes_;
  std::vector<InstanceSet> sets_;
  // CPU copies of the meshes small enough to bake (kMaxBakedMeshVertices); null for the rest.
  std::vector<std::unique_ptr<MeshData>> bakeable_;
  BakedMesh bakeScratch_;
  std::vector<ParticleSlot> particles_;
  // Groups of order_ (begin, end) whose mesh is small: baked into one call each frame.
  std::vector<std::pair<std::size_t, std::size_t>> mergedRanges_;
  std::unique_ptr<BakedBuffer> mergedBuffer_;
  std::unique_ptr<ShaderProgram> world_;
  std::unique_ptr<ShaderProgram> sky_;
  std::unique_ptr<ShaderProgram> shadow_;
  std::unique_ptr<Mesh> shadowDisc_;
  std::unique_ptr<InstanceBuffer> shadowBuffer_;
  std::unique_ptr<ShaderProgram> stretch_;  // the scaled world onto the screen
  unsigned emptyVao_ = 0;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<Mesh> skyDome_;
  std::unique_ptr<Mesh> sunDisc_;
  Viewport lastViewport_;
  FrameStats stats_;
  std::vector<std::size_t> order_;
  std::vector<Instance> scratch_;
  std::vector<Instance> particleScratch_;  // a particle batch's copies in view
  // One opaque call: a group of single draws of one mesh (order_[begin, end)) or a chunk.
  struct WorkItem {
    float distance;
    std::size_t begin, end;
    const Chunk* chunk;
    bool merged = false;  // the frame's small single draws, baked together (mergedRanges_)
    glm::vec2 copyRange = kEveryCopy;  // a chunk's batch band, for per-copy batches
  };
  std::vector<WorkItem> work_;
  std::vector<float> drawDistance_;
  std::unordered_map<MeshId, std::unique_ptr<InstanceBuffer>> groupBuffers_;
};

}  // namespace bw::render
