// What the renderer draws, as scene data: cameras, the sun, the sky and fog, and procedural
// models. These components hold no GPU state, so scenes load and run the same headless; the
// renderer reads them each frame.
// Depends on: Component, Math.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace bw {

class TypeRegistry;

// A perspective camera looking along its object's forward (-Z). Of the cameras whose objects are
// active and which are enabled, the one with the highest `depth` renders.
class Camera : public Component {
 public:
  static void Register(TypeRegistry& r);
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1500.0f;
  int32_t depth = 0;
};

// The directional sun light: it shines along its object's forward.
class Light : public Component {
 public:
  static void Register(TypeRegistry& r);
  Vec3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  Vec3 ambient{0.35f, 0.4f, 0.45f};
};

// Sky gradient, fog and weather of a scene or level. The newest active one wins.
class Environment : public Component {
 public:
  static void Register(TypeRegistry& r);
  Vec3 skyZenith{0.32f, 0.52f, 0.82f};
  Vec3 skyHorizon{0.78f, 0.86f, 0.92f};
  Vec3 fogColor{0.74f, 0.8f, 0.86f};
  float fogStart = 120.0f;
  float fogEnd = 700.0f;
  std::string weather = "clear";  // "clear", "rain" or "snow"
};

// One procedural model drawn at its object's transform: "animal.deer", "rifle.3", "bullet",
// "blood", "tree.conifer", "rock", ... The renderer's model library gives the names.
class ModelRenderer : public Component {
 public:
  static void Register(TypeRegistry& r);
  std::string model;
  Vec3 tint{1.0f};
  int32_t seed = 0;
  // Draw in front of everything else (the first-person rifle), with its own depth range.
  bool viewModel = false;
};

}  // namespace bw
