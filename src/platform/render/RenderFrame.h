// RenderFrame: a plain description of one frame (camera, light, fog, sky, mesh draws, instanced
// batches, particles, the first-person view model and the UI). The game or a later scene-graph
// bridge fills it; Renderer::Draw consumes it. No GL types appear here.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/UiDrawList.h"

namespace bw::render {

using MeshId = std::uint32_t;
using InstanceSetId = std::uint32_t;

struct Viewport {
  int x = 0, y = 0, width = 1280, height = 720;
};

// The camera looks down its local -Z with +Y up, so an identity rotation faces world -Z.
struct CameraDesc {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fovYDegrees = 60.0f;
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
  Viewport viewport;
};

// `direction` is the way the light travels (from the sun towards the ground).
struct DirectionalLight {
  glm::vec3 direction{-0.3f, -0.8f, -0.5f};
  glm::vec3 colour{1.0f, 0.95f, 0.85f};
  glm::vec3 ambient{0.35f, 0.4f, 0.45f};
};

struct FogDesc {
  glm::vec3 colour{0.75f, 0.82f, 0.88f};
  float start = 80.0f;
  float end = 600.0f;
};

struct SkyDesc {
  glm::vec3 zenith{0.32f, 0.52f, 0.82f};
  glm::vec3 horizon{0.75f, 0.84f, 0.92f};
  float sunGlow = 1.0f;  // 0 hides the sun disc (overcast skies)
};

struct MeshDraw {
  MeshId mesh = 0;
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};
};

// One copy of a mesh in an instanced set or a particle batch.
struct Instance {
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};
  bool operator==(const Instance&) const = default;
};

// Draws a set registered with Renderer::AddInstanceSet. Chunks whose nearest point is further than
// `maxDistance` from the camera are skipped (0 keeps the camera's far plane), so grass can stop
// before trees do; chunks nearer than `minDistance` are skipped too. With `perCopy` the band is
// decided for each copy by the distance of its root instead (minDistance <= d < maxDistance, 0:
// no upper limit), and only chunks that can hold no such copy are skipped: a detailed set and a
// cheap far set of the same forest that switch at one distance then draw every copy exactly once,
// whatever cells each set is chunked by (DrawRange).
struct InstanceBatchDraw {
  InstanceSetId set = 0;
  float maxDistance = 0.0f;
  float minDistance = 0.0f;
  bool perCopy = false;
};

// Short-lived instances (snow, rain, blood) uploaded every frame.
struct ParticleBatch {
  MeshId mesh = 0;
  std::vector<Instance> instances;
};

// The first-person rifle and hands: draws in camera space, drawn last over a cleared depth buffer
// with their own field of view so they never clip into the world.
struct ViewModel {
  std::vector<MeshDraw> draws;
  float fovYDegrees = 50.0f;
};

struct RenderFrame {
  CameraDesc camera;
  DirectionalLight light;
  FogDesc fog;
  SkyDesc sky;
  std::vector<MeshDraw> draws;             // opaque world meshes
  std::vector<InstanceBatchDraw> batches;  // trees, rocks, grass
  std::vector<ParticleBatch> particles;
  // Ground marks multiplied onto what is drawn: contact shadows under animals, blood. Each model
  // matrix places a unit disc (radius 1 in its XZ plane); the ground at its centre turns towards
  // the tint's colour by the tint's alpha (black for a shadow).
  std::vector<Instance> shadows;
  std::vector<MeshDraw> transparentDraws;  // blended after opaque work, in this order
  ViewModel viewModel;
  // Camera-mode canvases: drawn first as the backdrop (the sky is left out), so the models in
  // front of their camera (the menu's rifles) appear in front of the panel.
  UiDrawList underlay;
  UiDrawList ui;
  // The game's controls on screen (pixels, top-left origin): player notices keep clear of them.
  std::vector<UiRect> controls;
  // When set (non-zero size), the world is drawn only inside this screen rectangle (pixels, top
  // left origin) and the rest of the screen is black; the UI still covers the whole screen.
  // Looking through a scope nothing outside the lens shows, so there is no point shading it.
  UiRect worldClip;
};

}  // namespace bw::render
