// Frame drawing. Lighting and fog are worked out per vertex so the per-pixel cost stays tiny on
// software rasterisers and phone GPUs; the fragment shader only blends in fog.
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "platform/render/CameraMath.h"
#include "platform/render/Frustum.h"

namespace bw::render {
namespace {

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
uniform vec3 uAmbient;
uniform vec2 uFog;
out vec4 vColour;
out float vFog;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(model) * aNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  // Sky light from above, a little bounce from the ground below.
  vec3 ambient = uAmbient * (0.7 + 0.3 * n.y);
  vec3 lit = aColour * aTint.rgb * (ambient + uLightColour * diffuse);
  vColour = vec4(lit, aTint.a);
  float dist = length(world.xyz - uCameraPos);
  vFog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kWorldFragment = R"(
in vec4 vColour;
in float vFog;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
  fragColour = vec4(mix(vColour.rgb, uFogColour, vFog * vFog * (3.0 - 2.0 * vFog)), vColour.a);
}
)";

// A full-screen triangle at the far plane; the ray through each corner is interpolated.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
  vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColour;
uniform vec3 uToLight;
uniform vec3 uSunColour;
uniform float uSunGlow;
out vec4 fragColour;
void main() {
  vec3 dir = normalize(vRay);
  float up = max(dir.y, 0.0);
  vec3 c = mix(uHorizon, uZenith, sqrt(up));
  // Below the horizon the sky meets the fog so distant hills melt into it.
  c = mix(c, uFogColour, clamp(-dir.y * 6.0, 0.0, 1.0));
  float sun = max(dot(dir, uToLight), 0.0);
  c += uSunColour * uSunGlow * (pow(sun, 600.0) * 2.0 + pow(sun, 12.0) * 0.18);
  fragColour = vec4(c, 1.0);
}
)";

}  // namespace

Renderer::Renderer(const UiFonts& fonts)
    : world_(std::make_unique<ShaderProgram>(kWorldVertex, kWorldFragment)),
      sky_(std::make_unique<ShaderProgram>(kSkyVertex, kSkyFragment)),
      ui_(std::make_unique<UiRenderer>(fonts)) {
  glGenVertexArrays(1, &skyVao_);
}

Renderer::~Renderer() { glDeleteVertexArrays(1, &skyVao_); }

MeshId Renderer::AddMesh(const MeshData& mesh) {
  meshes_.push_back(std::make_unique<Mesh>(mesh));
  return static_cast<MeshId>(meshes_.size());
}

const Mesh& Renderer::MeshAt(MeshId id) const {
  if (id == 0 || id > meshes_.size()) throw std::out_of_range("Renderer: unknown mesh id");
  return *meshes_[id - 1];
}

const Aabb& Renderer::MeshBounds(MeshId mesh) const { return MeshAt(mesh).Bounds(); }

InstanceSetId Renderer::AddInstanceSet(MeshId mesh, std::span<const Instance> instances,
                                       float cellSize) {
  const Mesh& m = MeshAt(mesh);
  InstanceSet set{mesh, {}};
  for (InstanceChunk& c : SplitIntoChunks(instances, m.Bounds(), cellSize)) {
    set.chunks.push_back(Chunk{c.bounds, std::make_unique<InstanceBuffer>(m, c.instances)});
  }
  sets_.push_back(std::move(set));
  return static_cast<InstanceSetId>(sets_.size());
}

void Renderer::SetWorldUniforms(const RenderFrame& frame, const glm::mat4& viewProj) {
  world_->Use();
  world_->Set("uViewProj", viewProj);
  world_->Set("uCameraPos", frame.camera.position);
  world_->Set("uToLight", -glm::normalize(frame.light.direction));
  world_->Set("uLightColour", frame.light.colour);
  world_->Set("uAmbient", frame.light.ambient);
  world_->Set("uFog", glm::vec2(frame.fog.start, frame.fog.end));
  world_->Set("uFogColour", frame.fog.colour);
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
  sky_->Use();
  sky_->Set("uInvViewProj", glm::inverse(viewProj));
  sky_->Set("uZenith", frame.sky.zenith);
  sky_->Set("uHorizon", frame.sky.horizon);
  sky_->Set("uFogColour", frame.fog.colour);
  sky_->Set("uToLight", -glm::normalize(frame.light.direction));
  sky_->Set("uSunColour", frame.light.colour);
  sky_->Set("uSunGlow", frame.sky.sunGlow);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  ++stats_.drawCalls;
}

void Renderer::Draw(const RenderFrame& frame) {
  stats_ = FrameStats{};
  const Viewport& vp = frame.camera.viewport;
  lastViewport_ = vp;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glClearColor(frame.fog.colour.r, frame.fog.colour.g, frame.fog.colour.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const glm::mat4 view = ViewMatrix(frame.camera);
  const glm::mat4 viewProj = ProjectionMatrix(frame.camera) * view;
  const Frustum frustum = Frustum::FromMatrix(viewProj);
  SetWorldUniforms(frame, viewProj);

  // Opaque single draws: cull, then sort by mesh so each VAO is bound once per run.
  order_.clear();
  for (std::size_t i = 0; i < frame.draws.size(); ++i) {
    const MeshDraw& d = frame.draws[i];
    if (frustum.Intersects(TransformAabb(MeshAt(d.mesh).Bounds(), d.model))) {
      order_.push_back(i);
    } else {
      ++stats_.meshDrawsCulled;
    }
  }
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return frame.draws[a].mesh < frame.draws[b].mesh;
  });
  for (std::size_t i : order_) DrawSingle(frame.draws[i]);

  // Instanced sets: whole chunks in or out.
  for (const InstanceBatchDraw& b : frame.batches) {
    if (b.set == 0 || b.set > sets_.size()) throw std::out_of_range("Renderer: unknown instance set");
    const InstanceSet& set = sets_[b.set - 1];
    const float maxDist = b.maxDistance > 0.0f ? b.maxDistance : frame.camera.farPlane;
    const std::uint32_t tris = MeshAt(set.mesh).IndexCount() / 3;
    for (const Chunk& c : set.chunks) {
      const glm::vec3 nearest = glm::clamp(frame.camera.position, c.bounds.min, c.bounds.max);
      if (glm::distance(nearest, frame.camera.position) > maxDist || !frustum.Intersects(c.bounds)) {
        ++stats_.chunksCulled;
        continue;
      }
      c.buffer->Draw();
      ++stats_.chunksDrawn;
      ++stats_.drawCalls;
      stats_.instancesDrawn += c.buffer->Count();
      stats_.triangles += static_cast<long long>(tris) * c.buffer->Count();
    }
  }

  DrawSky(frame, viewProj);

  // Particles and blended draws share the world shader.
  SetWorldUniforms(frame, viewProj);
  while (particleBuffers_.size() < frame.particles.size()) particleBuffers_.push_back(nullptr);
  for (std::size_t i = 0; i < frame.particles.size(); ++i) {
    const ParticleBatch& p = frame.particles[i];
    if (p.instances.empty()) continue;
    const Mesh& mesh = MeshAt(p.mesh);
    // A buffer is tied to one mesh's VAO; rebuild it when the slot's mesh changes.
    if (!particleBuffers_[i] || particleMeshes_.size() <= i || particleMeshes_[i] != p.mesh) {
      particleBuffers_[i] = std::make_unique<InstanceBuffer>(mesh, p.instances);
      particleMeshes_.resize(std::max(particleMeshes_.size(), i + 1), 0);
      particleMeshes_[i] = p.mesh;
    } else {
      particleBuffers_[i]->Update(p.instances);
    }
    particleBuffers_[i]->Draw();
    ++stats_.drawCalls;
    stats_.instancesDrawn += p.instances.size();
    stats_.triangles += static_cast<long long>(mesh.IndexCount() / 3) * p.instances.size();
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

  // The view model: camera-space draws moved into the world, with a near-plane projection of
  // their own over a fresh depth buffer.
  if (!frame.viewModel.draws.empty()) {
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 camWorld = CameraWorldMatrix(frame.camera);
    const glm::mat4 vmProj = ProjectionMatrix(frame.camera, frame.viewModel.fovYDegrees, 0.01f, 10.0f);
    SetWorldUniforms(frame, vmProj * view);
    for (const MeshDraw& d : frame.viewModel.draws) {
      MeshDraw world = d;
      world.model = camWorld * d.model;
      DrawSingle(world);
    }
  }
  glBindVertexArray(0);

  ui_->Draw(frame.ui, vp.width, vp.height);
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
