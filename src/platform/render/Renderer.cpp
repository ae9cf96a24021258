// Frame drawing. Lighting and fog are worked out per vertex so the per-pixel cost stays tiny on
// software rasterisers and phone GPUs; the fragment shader only blends in fog.
#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "platform/render/CameraMath.h"
#include "platform/render/DrawRange.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ScreenOverlays.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Notices.h"

#include <glm/gtc/matrix_transform.hpp>

namespace bw::render {
namespace {

// Single draws of meshes up to this many indices are baked together into one call a frame.
constexpr std::uint32_t kMergedDrawIndices = 384;

constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColour;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec2 uFog;
uniform vec3 uFogColour;
uniform vec2 uCopyRange;
out vec3 vColour;
flat out float vAlpha;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  // A tint alpha above 1 is a fade distance (grass): copies shrink into the ground over the
  // last third of it, so nothing pops when their chunk stops being drawn.
  float fadeEnd = aTint.a > 1.5 ? aTint.a : 1.0e9;
  float rootDistance = length(aModel3.xyz - uCameraPos);
  float grow = clamp((fadeEnd - rootDistance) / (fadeEnd * 0.35), 0.0, 1.0);
  // A copy whose root is outside the batch's band (a near tree past its switch, a far one
  // before it) collapses onto its root and puts no pixel on screen.
  if (rootDistance < uCopyRange.x || rootDistance >= uCopyRange.y) grow = 0.0;
  world.xyz = mix(aModel3.xyz, world.xyz, grow);
  vec3 n = normalize(mat3(model) * aNormal);
  float ndl = dot(n, uToLight);
  // The sun, wrapped a little past the terminator so a shadowed side keeps some shape; the
  // sky's light from above fading to the ground's dimmer bounce below.
  float sun = mix(max(ndl, 0.0), max((ndl + 0.35) / 1.35, 0.0), 0.3);
  vec3 hemi = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
  vec3 lit = aColour * aTint.rgb * (hemi + uLightColour * sun);
  float dist = length(world.xyz - uCameraPos);
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  vColour = mix(lit, uFogColour, fog * fog * (3.0 - 2.0 * fog));
  vAlpha = min(aTint.a, 1.0);
  gl_Position = uViewProj * world;
}
)";

// Everything is worked out per vertex; the pixel stage only writes the colour.
constexpr const char* kWorldFragment = R"(
in vec3 vColour;
flat in float vAlpha;
out vec4 fragColour;
void main() {
  fragColour = vec4(vColour, vAlpha);
}
)";

// The sky dome: a sphere around the camera pinned to the far plane, coloured per vertex.
constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform float uRadius;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColour;
uniform vec3 uToLight;
uniform vec3 uSunColour;
uniform float uSunGlow;
uniform mat4 uDiscTransform;
uniform int uUseDisc;
out vec3 vColour;
void main() {
  vec3 dir = normalize(uUseDisc == 1 ? (uDiscTransform * vec4(aPos, 1.0)).xyz : aPos);
  float up = max(dir.y, 0.0);
  vec3 c = mix(uHorizon, uZenith, sqrt(up));
  // Below the horizon the sky turns into the fog by the dome's rim, where the clear colour
  // (the fog colour) takes over without a seam.
  c = mix(c, uFogColour, clamp(-dir.y * 20.0, 0.0, 1.0));
  float sun = max(dot(dir, uToLight), 0.0);
  c += uSunColour * uSunGlow * (pow(sun, 8.0) * 0.22);
  vColour = c;
  vec4 p = uViewProj * vec4(uCameraPos + dir * uRadius, 1.0);
  gl_Position = p.xyww;
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vColour;
out vec4 fragColour;
void main() {
  fragColour = vec4(vColour, 1.0);
}
)";

// Contact shadows (and blood on the ground) darken what is already drawn (multiplied in),
// strongest at the disc's centre and fading with the fog: one cheap pass over a few small discs.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec3 aColour;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec3 vShade;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
  float fog = clamp((length(world.xyz - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  // The tint's colour is what the ground turns to at full strength: black for a shadow, dark
  // red for blood.
  vShade = mix(vec3(1.0), aTint.rgb, aTint.a * aColour.r * (1.0 - fog));
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kShadowFragment = R"(
in vec3 vShade;
out vec4 fragColour;
void main() {
  fragColour = vec4(vShade, 1.0);
}
)";

// A unit disc in XZ: full darkness at the centre easing to none at the rim.
MeshData BuildShadowDisc() {
  constexpr int kSegments = 14;
  MeshData m;
  MeshVertex c;
  c.colour = glm::vec3(1.0f);
  m.vertices.push_back(c);
  for (float r : {0.6f, 1.0f}) {
    for (int i = 0; i < kSegments; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kSegments;
      MeshVertex v;
      v.position = {r * std::cos(a), 0.0f, r * std::sin(a)};
      v.colour = glm::vec3(r < 0.9f ? 0.65f : 0.0f);
      m.vertices.push_back(v);
    }
  }
  for (std::uint32_t i = 0; i < kSegments; ++i) {
    const std::uint32_t a = 1 + i, b = 1 + (i + 1) % kSegments;
    m.indices.insert(m.indices.end(), {0, b, a});
    m.indices.insert(m.indices.end(), {a, b, b + kSegments, a, b + kSegments, a + kSegments});
  }
  return m;
}

// The scaled world stretched over the screen: one triangle that covers it, from the vertex
// number alone.
constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uWorld;
out vec4 fragColour;
void main() {
  fragColour = vec4(texture(uWorld, vUv).rgb, 1.0);
}
)";

// A dome from just below the horizon to the zenith, fine enough for a smooth gradient at vertex
// rate. Below its rim the clear colour (the fog colour) shows, and terrain covers it anyway; the
// rim sits only a few degrees down because every dome pixel the ground paints over is wasted.
MeshData BuildSkyDome() {
  constexpr int kSegments = 24, kRings = 10;
  constexpr float kLowest = -0.06f;  // radians below the horizon
  MeshData m;
  for (int r = 0; r <= kRings; ++r) {
    // Rings bunch up near the horizon, where the gradient changes fastest.
    const float t = static_cast<float>(r) / kRings;
    const float phi = kLowest + (1.5707963f - kLowest) * t * t;
    for (int sgm = 0; sgm < kSegments; ++sgm) {
      const float th = 6.2831853f * static_cast<float>(sgm) / kSegments;
      MeshVertex v;
      v.position = {std::cos(phi) * std::cos(th), std::sin(phi), std::cos(phi) * std::sin(th)};
      v.normal = -v.position;
      m.vertices.push_back(v);
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int sgm = 0; sgm < kSegments; ++sgm) {
      const std::uint32_t a = r * kSegments + sgm, b = r * kSegments + (sgm + 1) % kSegments;
      m.indices.insert(m.indices.end(), {a, b, a + kSegments, b, b + kSegments, a + kSegments});
    }
  }
  return m;
}

// The sun disc: a flat fan facing +Z, turned towards the light at draw time.
MeshData BuildSunDisc() {
  MeshBuilder b;
  b.Cylinder(1.0f, 0.001f, 20, glm::vec3(1.0f), glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
  return b.Build();
}

// True when an opaque quad of the UI with square corners covers the whole screen (the splash's
// backdrop): nothing drawn before the UI could show through it, so the world is left out.
bool UiHidesWorld(const UiDrawList& ui, const Viewport& screen) {
  for (const UiQuad& q : ui.quads) {
    if (q.image != 0 || q.cornerRadius > 0.0f || q.rim > 0.0f || q.fill < 1.0f) continue;
    if (q.colourTop.a < 1.0f || q.colourBottom.a < 1.0f) continue;
    if (q.rect.x <= static_cast<float>(screen.x) && q.rect.y <= static_cast<float>(screen.y) &&
        q.rect.x + q.rect.w >= static_cast<float>(screen.x + screen.width) &&
        q.rect.y + q.rect.h >= static_cast<float>(screen.y + screen.height))
      return true;
  }
  return false;
}

// The share of the depth range kept for the first-person view model.
constexpr double kViewModelDepth = 0.02;

}  // namespace

Renderer::Renderer(const UiFonts& fonts, std::shared_ptr<ProgramCache> cache)
    : world_(std::make_unique<ShaderProgram>(kWorldVertex, kWorldFragment, std::vector<std::pair<std::string, int>>{}, cache)),
      sky_(std::make_unique<ShaderProgram>(kSkyVertex, kSkyFragment, std::vector<std::pair<std::string, int>>{}, cache)),
      shadow_(std::make_unique<ShaderProgram>(kShadowVertex, kShadowFragment, std::vector<std::pair<std::string, int>>{}, cache)),
      shadowDisc_(std::make_unique<Mesh>(BuildShadowDisc())),
      stretch_(std::make_unique<ShaderProgram>(kStretchVertex, kStretchFragment,
                                               std::vector<std::pair<std::string, int>>{{"uWorld", 0}}, cache)),
      ui_(std::make_unique<UiRenderer>(fonts, cache)),
      skyDome_(std::make_unique<Mesh>(BuildSkyDome())),
      sunDisc_(std::make_unique<Mesh>(BuildSunDisc())) {}

Renderer::~Renderer() {
  ReleaseOffscreen();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

MeshId Renderer::AddMesh(const MeshData& mesh) {
  meshes_.push_back(std::make_unique<Mesh>(mesh));
  bakeable_.push_back(mesh.vertices.size() <= kMaxBakedMeshVertices ? std::make_unique<MeshData>(mesh)
                                                                    : nullptr);
  return static_cast<MeshId>(meshes_.size());
}

void Renderer::UpdateMesh(MeshId id, const MeshData& data, bool indicesToo) {
  if (id == 0 || id > meshes_.size()) throw std::out_of_range("Renderer: unknown mesh id");
  meshes_[id - 1]->Update(data, indicesToo);
  // The CPU copy follows, so later bakes of this mesh copy what the GPU mesh now holds.
  std::unique_ptr<MeshData>& copy = bakeable_[id - 1];
  if (!copy) return;
  if (data.vertices.size() > kMaxBakedMeshVertices ||
      (!indicesToo && data.vertices.size() != copy->vertices.size())) {
    copy.reset();
    return;
  }
  copy->vertices = data.vertices;
  if (indicesToo) copy->indices = data.indices;
}

const Mesh& Renderer::MeshAt(MeshId id) const {
  if (id == 0 || id > meshes_.size()) throw std::out_of_range("Renderer: unknown mesh id");
  return *meshes_[id - 1];
}

const Aabb& Renderer::MeshBounds(MeshId mesh) const { return MeshAt(mesh).Bounds(); }

InstanceSetId Renderer::AddInstanceSet(MeshId mesh, std::span<const Instance> instances,
                                       float cellSize) {
  const InstanceGroup group{mesh, instances};
  return AddInstanceSet(std::span<const InstanceGroup>(&group, 1), cellSize);
}

InstanceSetId Renderer::AddInstanceSet(std::span<const InstanceGroup> groups, float cellSize) {
  std::vector<ChunkGroup> split;
  split.reserve(groups.size());
  for (const InstanceGroup& g : groups) split.push_back({MeshAt(g.mesh).Bounds(), g.instances});
  std::vector<GroupChunk> cells = SplitGroupsIntoChunks(split, cellSize);
  InstanceSet set;
  for (const GroupChunk& cell : cells) {
    Chunk chunk;
    chunk.bounds = cell.bounds;
    bakeScratch_.vertices.clear();
    bakeScratch_.indices.clear();
    for (const GroupChunk::Part& part : cell.parts) {
      const MeshId mesh = groups[part.group].mesh;
      const Mesh& m = MeshAt(mesh);
      chunk.count += static_cast<std::uint32_t>(part.instances.size());
      chunk.triangles +=
          static_cast<long long>(m.IndexCount() / 3) * static_cast<long long>(part.instances.size());
      if (const MeshData* bake = bakeable_[mesh - 1].get())
        AppendInstances(*bake, part.instances, bakeScratch_);
      else chunk.instanced.push_back(std::make_unique<InstanceBuffer>(m, part.instances));
    }
    if (!bakeScratch_.indices.empty()) chunk.baked = std::make_unique<BakedBuffer>(bakeScratch_);
    set.chunks.push_back(std::move(chunk));
  }
  // The scratch would otherwise keep the largest chunk's copy for the renderer's life.
  bakeScratch_ = BakedMesh{};
  sets_.push_back(std::move(set));
  return static_cast<InstanceSetId>(sets_.size());
}

int Renderer::Chunk::Draw() const {
  int calls = 0;
  if (baked) {
    baked->Draw();
    ++calls;
  }
  for (const auto& buffer : instanced) {
    buffer->Draw();
    ++calls;
  }
  return calls;
}

void Renderer::SetWorldUniforms(const RenderFrame& frame, const glm::mat4& viewProj) {
  world_->Use();
  world_->Set("uViewProj", viewProj);
  world_->Set("uCameraPos", frame.camera.position);
  world_->Set("uToLight", -glm::normalize(frame.light.direction));
  world_->Set("uLightColour", frame.light.colour);
  // The sky lights from above with a touch of its own colour; the ground bounces back less,
  // warmed by the grass and soil, so undersides are darker than tops.
  const glm::vec3 skyTint = glm::mix(glm::vec3(1.0f), frame.sky.zenith / std::max(0.05f, glm::dot(frame.sky.zenith, glm::vec3(1.0f / 3.0f))), 0.25f);
  world_->Set("uSkyLight", frame.light.ambient * skyTint * 1.12f);
  world_->Set("uGroundLight", frame.light.ambient * glm::vec3(0.62f, 0.6f, 0.5f) + frame.light.colour * 0.05f);
  world_->Set("uFog", glm::vec2(frame.fog.start, frame.fog.end));
  world_->Set("uFogColour", frame.fog.colour);
  SetCopyRange(kEveryCopy);
}

void Renderer::SetCopyRange(const glm::vec2& range) {
  world_->Set("uCopyRange", range);
  copyRange_ = range;
}

void Renderer::DrawSingle(const MeshDraw& draw) {
  const Mesh& mesh = MeshAt(draw.mesh);
  // With the instance arrays disabled, the generic attribute values stand in for one instance.
  for (unsigned col = 0; col < 4; ++col) glVertexAttrib4fv(kAttrModel + col, &draw.model[col][0]);
  glVertexAttrib4fv(kAttrTint, &draw.tint[0]);
  mesh.Draw();
  ++stats_.drawCalls;
  stats_.triangles += mesh.IndexCount() / 3;
}

void Renderer::DrawSky(const RenderFrame& frame, const glm::mat4& viewProj) {
  const glm::vec3 toLight = -glm::normalize(frame.light.direction);
  sky_->Use();
  sky_->Set("uViewProj", viewProj);
  sky_->Set("uCameraPos", frame.camera.position);
  sky_->Set("uRadius", frame.camera.farPlane * 0.5f);
  sky_->Set("uZenith", frame.sky.zenith);
  sky_->Set("uHorizon", frame.sky.horizon);
  sky_->Set("uFogColour", frame.fog.colour);
  sky_->Set("uToLight", toLight);
  sky_->Set("uSunColour", frame.light.colour);
  sky_->Set("uSunGlow", frame.sky.sunGlow);
  // Drawn first, with neither depth test nor depth writes, and the world painted over it: a
  // software rasteriser charges a depth-rejected pixel almost as much as a drawn one, and a
  // sky that tests nothing is the cheapest layer there is.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  skyDome_->Draw();
  ++stats_.drawCalls;
  if (frame.sky.sunGlow > 0.0f && toLight.y > -0.05f) {
    // The disc is a few degrees across, brighter than the light it stands for.
    const glm::vec3 up = std::fabs(toLight.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::mat4 face = glm::inverse(glm::lookAt(glm::vec3(0.0f), -toLight, up));
    sky_->Set("uZenith", glm::min(frame.light.colour * 1.25f + 0.15f, glm::vec3(1.0f)));
    sky_->Set("uHorizon", glm::min(frame.light.colour * 1.25f + 0.15f, glm::vec3(1.0f)));
    sky_->Set("uFogColour", glm::min(frame.light.colour * 1.25f + 0.15f, glm::vec3(1.0f)));
    sky_->Set("uSunGlow", 0.0f);
    // The vertex shader pushes positions onto the dome; a small disc around the light direction
    // lands as a round sun.
    const float r = 0.035f;
    glm::mat4 discToDir = glm::translate(glm::mat4(1.0f), toLight) * face * glm::scale(glm::mat4(1.0f), glm::vec3(r));
    sky_->Set("uDiscTransform", discToDir);
    sky_->Set("uUseDisc", 1);
    sunDisc_->Draw();
    sky_->Set("uUseDisc", 0);
    ++stats_.drawCalls;
  }
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::DrawShadows(const RenderFrame& frame, const glm::mat4& viewProj) {
  if (frame.shadows.empty()) return;
  shadow_->Use();
  shadow_->Set("uViewProj", viewProj);
  shadow_->Set("uCameraPos", frame.camera.position);
  shadow_->Set("uFog", glm::vec2(frame.fog.start, frame.fog.end));
  if (!shadowBuffer_) shadowBuffer_ = std::make_unique<InstanceBuffer>(*shadowDisc_, frame.shadows);
  else shadowBuffer_->Update(frame.shadows);
  // Multiplied over the ground, tested but not written, pulled towards the eye so the disc
  // lying on the ground wins the depth test against it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  shadowBuffer_->Draw();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  ++stats_.drawCalls;
  stats_.instancesDrawn += static_cast<long long>(frame.shadows.size());
}

bool Renderer::PrepareOne() {
  // The world's programs first: the hunt needs them, the menu's panels mostly do not. Each is
  // built over two calls (two frames): the driver compiles in between, so neither call waits
  // for the compiler, which in a browser can take longer than a frame.
  auto step = [](ShaderProgram& p) {
    if (p.building()) p.Build();
    else p.StartBuild();
  };
  for (ShaderProgram* p : {world_.get(), sky_.get(), stretch_.get(), shadow_.get()})
    if (!p->built()) {
      step(*p);
      return true;
    }
  for (const auto& p : ui_->programs())
    if (!p->built()) {
      step(*p);
      return true;
    }
  return false;
}

void Renderer::SetWorldScale(float scale) { worldScale_ = std::clamp(scale, 0.05f, 1.0f); }

void Renderer::BindOffscreen(int width, int height) {
  if (offscreen_.fbo == 0 || offscreen_.width != width || offscreen_.height != height) {
    ReleaseOffscreen();
    glGenFramebuffers(1, &offscreen_.fbo);
    glGenTextures(1, &offscreen_.colour);
    glBindTexture(GL_TEXTURE_2D, offscreen_.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &offscreen_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, offscreen_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreen_.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreen_.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      ReleaseOffscreen();
      throw std::runtime_error("Renderer: the offscreen world buffer is incomplete");
    }
    offscreen_.width = width;
    offscreen_.height = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.fbo);
}

void Renderer::ReleaseOffscreen() {
  if (offscreen_.fbo) glDeleteFramebuffers(1, &offscreen_.fbo);
  if (offscreen_.colour) glDeleteTextures(1, &offscreen_.colour);
  if (offscreen_.depth) glDeleteRenderbuffers(1, &offscreen_.depth);
  offscreen_ = Offscreen{};
}

void Renderer::Draw(const RenderFrame& frame) {
  stats_ = FrameStats{};
  const Viewport& screen = frame.camera.viewport;
  lastViewport_ = screen;
  const bool hidden = UiHidesWorld(frame.ui, screen);
  // The world goes into a smaller offscreen buffer when asked, and is stretched onto the screen
  // before the UI, which keeps the screen's own resolution. A backdrop canvas (the gun screen)
  // is UI under the world, so that frame is drawn at full size.
  const bool scaled =
      !hidden && worldScale_ < 1.0f && frame.underlay.Empty() && screen.width > 0 && screen.height > 0;
  Viewport vp = screen;
  if (scaled) {
    vp = {0, 0, std::max(1, static_cast<int>(std::lround(screen.width * worldScale_))),
          std::max(1, static_cast<int>(std::lround(screen.height * worldScale_)))};
    BindOffscreen(vp.width, vp.height);
  }
  const float sx = static_cast<float>(vp.width) / static_cast<float>(std::max(1, screen.width));
  const float sy = static_cast<float>(vp.height) / static_cast<float>(std::max(1, screen.height));
  stats_.worldWidth = vp.width;
  stats_.worldHeight = vp.height;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  // The UI and the player's notices, last over whatever is on the screen.
  auto drawUi = [this, &frame](int width, int height) {
    ui_->Draw(frame.ui, width, height);
    // Player notices go last, so nothing the game or an advert draws can cover them.
    const UiDrawList notices = NoticeList(frame, width, height);
    if (!notices.Empty()) ui_->Draw(notices, width, height);
  };
  if (hidden) {
    glClearColor(frame.fog.colour.r, frame.fog.colour.g, frame.fog.colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawUi(vp.width, vp.height);
    return;
  }
  const bool clipped = frame.worldClip.w > 0.0f && frame.worldClip.h > 0.0f;
  if (clipped) {
    // Outside the clip the screen stays black, as a scope's surround is.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const UiRect& c = frame.worldClip;
    glEnable(GL_SCISSOR_TEST);
    // The clip is in screen pixels; the world's buffer may be smaller.
    glScissor(vp.x + static_cast<int>(c.x * sx), vp.y + vp.height - static_cast<int>((c.y + c.h) * sy),
              static_cast<int>(c.w * sx + 1.0f), static_cast<int>(c.h * sy + 1.0f));
  }
  glClearColor(frame.fog.colour.r, frame.fog.colour.g, frame.fog.colour.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // A camera-mode canvas is the backdrop: drawn first, with the near models over it.
  const bool underlay = !frame.underlay.Empty();
  if (underlay) {
    ui_->Draw(frame.underlay, vp.width, vp.height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
  }

  const glm::mat4 view = ViewMatrix(frame.camera);
  const glm::mat4 viewProj = ProjectionMatrix(frame.camera) * view;
  const Frustum frustum = Frustum::FromMatrix(viewProj);
  if (!underlay) DrawSky(frame, viewProj);
  SetWorldUniforms(frame, viewProj);

  // The view model goes first, into the front sliver of the depth range with its own
  // projection: it can never clip into the world, and the world pixels it hides are rejected
  // by the depth test instead of being shaded and then painted over.
  const bool hasViewModel = !frame.viewModel.draws.empty();
  if (hasViewModel) {
    const glm::mat4 camWorld = CameraWorldMatrix(frame.camera);
    const glm::mat4 vmProj = ProjectionMatrix(frame.camera, frame.viewModel.fovYDegrees, 0.01f, 10.0f);
    SetWorldUniforms(frame, vmProj * view);
    glDepthRange(0.0, kViewModelDepth);  // glDepthRangef on OpenGL ES
    for (const MeshDraw& d : frame.viewModel.draws) {
      MeshDraw world = d;
      world.model = camWorld * d.model;
      DrawSingle(world);
    }
    glDepthRange(kViewModelDepth, 1.0);
    SetWorldUniforms(frame, viewProj);
  }

  // Opaque work: cull single draws and chunks, group single draws by mesh (each group becomes
  // one instanced call), then draw everything nearest first so hidden pixels fail early.
  const glm::vec3 eye = frame.camera.position;
  auto distanceTo = [&eye](const Aabb& box) { return glm::distance(glm::clamp(eye, box.min, box.max), eye); };
  order_.clear();
  drawDistance_.assign(frame.draws.size(), 0.0f);
  for (std::size_t i = 0; i < frame.draws.size(); ++i) {
    const MeshDraw& d = frame.draws[i];
    const Aabb box = TransformAabb(MeshAt(d.mesh).Bounds(), d.model);
    if (frustum.Intersects(box)) {
      order_.push_back(i);
      drawDistance_[i] = distanceTo(box);
    } else {
      ++stats_.meshDrawsCulled;
    }
  }
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return frame.draws[a].mesh < frame.draws[b].mesh;
  });
  work_.clear();
  mergedRanges_.clear();
  float mergedNearest = 0.0f;
  for (std::size_t k = 0; k < order_.size();) {
    const MeshId mesh = frame.draws[order_[k]].mesh;
    std::size_t end = k + 1;
    float nearest = drawDistance_[order_[k]];
    while (end < order_.size() && frame.draws[order_[end]].mesh == mesh) {
      nearest = std::min(nearest, drawDistance_[order_[end]]);
      ++end;
    }
    // Small meshes (far terrain tiles, props) cost a software rasteriser more per call than per
    // triangle: they are baked together into one call, drawn when the nearest of them is due.
    if (bakeable_[mesh - 1] && MeshAt(mesh).IndexCount() <= kMergedDrawIndices) {
      mergedNearest = mergedRanges_.empty() ? nearest : std::min(mergedNearest, nearest);
      mergedRanges_.emplace_back(k, end);
    } else {
      work_.push_back(WorkItem{nearest, k, end, nullptr});
    }
    k = end;
  }
  if (!mergedRanges_.empty()) work_.push_back(WorkItem{mergedNearest, 0, 0, nullptr, true});
  for (const InstanceBatchDraw& b : frame.batches) {
    if (b.set == 0 || b.set > sets_.size()) throw std::out_of_range("Renderer: unknown instance set");
    const InstanceSet& set = sets_[b.set - 1];
    // The world shader's form of CopyInRange: copies outside [x, y) collapse.
    const glm::vec2 range =
        b.perCopy ? glm::vec2(b.minDistance, b.maxDistance > 0.0f ? b.maxDistance : kEveryCopy.y)
                  : kEveryCopy;
    for (const Chunk& c : set.chunks) {
      if (!ChunkInRange(b, c.bounds, eye, frame.camera.farPlane) || !frustum.Intersects(c.bounds)) {
        ++stats_.chunksCulled;
        continue;
      }
      work_.push_back(WorkItem{distanceTo(c.bounds), 0, 0, &c, false, range});
    }
  }
  std::stable_sort(work_.begin(), work_.end(),
                   [](const WorkItem& a, const WorkItem& b) { return a.distance < b.distance; });
  for (const WorkItem& w : work_) {
    if (w.copyRange != copyRange_) SetCopyRange(w.copyRange);
    if (w.merged) {
      bakeScratch_.vertices.clear();
      bakeScratch_.indices.clear();
      for (const auto& [begin, end] : mergedRanges_) {
        const MeshId mesh = frame.draws[order_[begin]].mesh;
        scratch_.clear();
        for (std::size_t i = begin; i < end; ++i)
          scratch_.push_back(Instance{frame.draws[order_[i]].model, frame.draws[order_[i]].tint});
        AppendInstances(*bakeable_[mesh - 1], scratch_, bakeScratch_);
        stats_.instancesDrawn += static_cast<long long>(scratch_.size());
      }
      if (!mergedBuffer_) mergedBuffer_ = std::make_unique<BakedBuffer>(bakeScratch_, true);
      else mergedBuffer_->Update(bakeScratch_, true);
      mergedBuffer_->Draw();
      ++stats_.drawCalls;
      stats_.triangles += static_cast<long long>(bakeScratch_.indices.size() / 3);
      continue;
    }
    if (w.chunk) {
      stats_.drawCalls += w.chunk->Draw();
      ++stats_.chunksDrawn;
      stats_.instancesDrawn += w.chunk->count;
      stats_.triangles += w.chunk->triangles;
      continue;
    }
    const MeshId mesh = frame.draws[order_[w.begin]].mesh;
    if (w.end - w.begin == 1) {
      DrawSingle(frame.draws[order_[w.begin]]);
      continue;
    }
    scratch_.clear();
    for (std::size_t i = w.begin; i < w.end; ++i) {
      scratch_.push_back(Instance{frame.draws[order_[i]].model, frame.draws[order_[i]].tint});
    }
    std::unique_ptr<InstanceBuffer>& buffer = groupBuffers_[mesh];
    if (!buffer) {
      buffer = std::make_unique<InstanceBuffer>(MeshAt(mesh), scratch_);
    } else {
      buffer->Update(scratch_);
    }
    buffer->Draw();
    ++stats_.drawCalls;
    stats_.instancesDrawn += static_cast<long long>(scratch_.size());
    stats_.triangles += static_cast<long long>(MeshAt(mesh).IndexCount() / 3) * static_cast<long long>(scratch_.size());
  }

  DrawShadows(frame, viewProj);
  // Particles and blended draws share the world shader.
  SetWorldUniforms(frame, viewProj);
  if (particles_.size() < frame.particles.size()) particles_.resize(frame.particles.size());
  for (std::size_t i = 0; i < frame.particles.size(); ++i) {
    const ParticleBatch& p = frame.particles[i];
    const Mesh& mesh = MeshAt(p.mesh);
    CopiesInView(mesh.Bounds(), p.instances, frustum, particleScratch_);
    const std::vector<Instance>& inView = particleScratch_;
    if (inView.empty()) continue;
    ParticleSlot& slot = particles_[i];
    // A slot's buffer is made for one mesh; it is made again when the slot's mesh changes.
    const bool sameMesh = slot.mesh == p.mesh;
    if (const MeshData* bake = bakeable_[p.mesh - 1].get()) {
      slot.instanced.reset();
      // Same mesh, same count: the copies' indices are the ones already uploaded.
      const bool sameIndices = sameMesh && slot.baked && slot.count == inView.size();
      if (sameIndices) BakeInstanceVertices(*bake, inView, bakeScratch_);
      else BakeInstances(*bake, inView, bakeScratch_);
      if (!slot.baked) slot.baked = std::make_unique<BakedBuffer>(bakeScratch_, true);
      else slot.baked->Update(bakeScratch_, !sameIndices);
      slot.baked->Draw();
    } else {
      slot.baked.reset();
      if (!sameMesh || !slot.instanced) slot.instanced = std::make_unique<InstanceBuffer>(mesh, inView);
      else slot.instanced->Update(inView);
      slot.instanced->Draw();
    }
    slot.mesh = p.mesh;
    slot.count = inView.size();
    ++stats_.drawCalls;
    stats_.instancesDrawn += inView.size();
    stats_.triangles += static_cast<long long>(mesh.IndexCount() / 3) * inView.size();
  }
  if (!frame.transparentDraws.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshDraw& d : frame.transparentDraws) {
      if (frustum.Intersects(TransformAabb(MeshAt(d.mesh).Bounds(), d.model))) DrawSingle(d);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (hasViewModel) glDepthRange(0.0, 1.0);
  if (clipped) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  if (scaled) {
    // Stretched with one textured triangle over the screen: a software rasteriser's own
    // scaling blit is far slower than a plain draw.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(screen.x, screen.y, screen.width, screen.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    stretch_->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, offscreen_.colour);
    if (!emptyVao_) glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    vp = screen;
  }

  drawUi(vp.width, vp.height);
}

UiDrawList Renderer::NoticeList(const RenderFrame& frame, int width, int height) {
  UiDrawList list;
  const std::vector<Notice> notices = Notices::Visible();
  if (!notices.empty())
    DrawNotices(
        notices, width, height, list,
        [this](std::string_view text, float size) { return ui_->MeasureText(text, size, true).x; }, 2000000,
        frame.controls);
  return list;
}

bool Renderer::DrawPainted(const RenderFrame& frame) {
  const Viewport& screen = frame.camera.viewport;
  if (screen.x != 0 || screen.y != 0 || screen.width <= 0 || screen.height <= 0) return false;
  if (!UiHidesWorld(frame.ui, screen) || !frame.underlay.Empty() || !UiPainter::CanPaint(frame.ui))
    return false;
  const UiDrawList notices = NoticeList(frame, screen.width, screen.height);
  if (!UiPainter::CanPaint(notices)) return false;
#ifdef __EMSCRIPTEN__
  // OpenGL ES uploads only RGBA; the browser composites the canvas itself anyway.
  constexpr PixelOrder kOrder = PixelOrder::Rgba;
  constexpr GLenum kUploadFormat = GL_RGBA;
#else
  // A desktop window's buffer is BGRA (or BGRX): a texture uploaded in the same order, blitted
  // at 1:1, is a plain memory copy for a software driver, with no program to compile.
  constexpr PixelOrder kOrder = PixelOrder::Bgra;
  constexpr GLenum kUploadFormat = GL_BGRA;
#endif
  // What Draw would show: the fog colour's clear, then the UI and the notices, painted in
  // bands side by side (all but the first on helper threads where there are threads), each
  // uploaded as soon as it and those above it are done.
  const glm::vec4 clear(frame.fog.colour, 1.0f);
  Font &regular = ui_->RegularFont(), &bold = ui_->BoldFont();
  for (const UiDrawList* list : {&frame.ui, &notices})
    for (const UiText& t : list->texts) (t.bold ? bold : regular).Metrics(t.size);
#ifdef __EMSCRIPTEN__
  constexpr std::launch kBand = std::launch::deferred;
  constexpr int kMaxBands = 1;
#else
  constexpr std::launch kBand = std::launch::async;
  constexpr int kMaxBands = 4;
#endif
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  const int bandCount = std::clamp(std::min(cores, screen.height / 64), 1, kMaxBands);
  std::vector<UiPainter> bands;
  bands.reserve(static_cast<std::size_t>(bandCount));
  for (int band = 0; band < bandCount; ++band) bands.emplace_back(regular, bold, kOrder);
  auto paint = [&](int band) {
    const int first = screen.height * band / bandCount, next = screen.height * (band + 1) / bandCount;
    UiPainter& painter = bands[static_cast<std::size_t>(band)];
    painter.BeginBand(screen.width, screen.height, first, next - first, clear);
    painter.Paint(frame.ui);
    painter.Paint(notices);
  };
  std::vector<std::future<void>> helpers;
  for (int band = 1; band < bandCount; ++band) helpers.push_back(std::async(kBand, paint, band));
  paint(0);

  GLuint texture = 0, framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // An unsized internal format lets the driver keep the texture in the upload's own order. The
  // picture's first row goes to the texture's first row.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, screen.width, screen.height, 0, kUploadFormat, GL_UNSIGNED_BYTE,
               nullptr);
  for (int band = 0; band < bandCount; ++band) {
    if (band > 0) helpers[static_cast<std::size_t>(band - 1)].get();
    const UiPainter& painter = bands[static_cast<std::size_t>(band)];
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, painter.firstRow(), screen.width, painter.rows(), kUploadFormat,
                    GL_UNSIGNED_BYTE, painter.pixels().data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // Earlier faults are not this copy's (a bounded drain: a lost context may keep reporting).
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
  bool copied = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (copied) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The picture's first row is its top, which is the window's last row in GL's terms: the blit
    // turns it over. The window's own buffer is stored top row first, so for the driver this is
    // the straight, unscaled copy.
    glBlitFramebuffer(0, 0, screen.width, screen.height, 0, screen.height, screen.width, 0,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // A driver may refuse the copy (a multisampled window buffer, say): Draw shows the frame.
    copied = glGetError() == GL_NO_ERROR;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
  if (!copied) return false;
  stats_ = FrameStats{};
  stats_.worldWidth = screen.width;
  stats_.worldHeight = screen.height;
  lastViewport_ = screen;
  return true;
}

RgbaImage Renderer::ReadPixels() const {
  RgbaImage img;
  img.width = lastViewport_.width;
  img.height = lastViewport_.height;
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  if (img.pixels.empty()) return img;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(lastViewport_.x, lastViewport_.y, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE,
               img.pixels.data());
  // GL rows start at the bottom; images start at the top.
  const std::size_t row = static_cast<std::size_t>(img.width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < img.height / 2; ++y) {
    std::uint8_t* a = img.pixels.data() + y * row;
    std::uint8_t* b = img.pixels.data() + (img.height - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

}  // namespace bw::render
