// SkinnedAnimals: the animals of the live scenes, posed and skinned each frame. Each animal (by
// a caller's key, e.g. its ModelRenderer's sequence) gets its own dynamic GPU mesh, a level of
// detail from its size on screen, and a gait phase integrated from how fast it really moves
// over the ground, so its feet keep pace with it. Meshes of animals no longer drawn go back to
// a pool at the end of the frame.
// Depends on Renderer, Skinning, AnimalBody, AnimalMotion.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/models/AnimalBody.h"
#include "platform/render/models/AnimalMotion.h"

namespace bw::render {

class SkinnedAnimals {
 public:
  explicit SkinnedAnimals(Renderer& renderer);

  struct Request {
    std::uint64_t key = 0;
    models::Species species = models::Species::Deer;
    models::AnimalState state = models::AnimalState::Idle;  // the pose family to play
    float stateTime = 0.0f;  // seconds in the state
    glm::mat4 world{1.0f};   // the model's frame (the animal faces its local +Z)
    double now = 0.0;        // game time, for the measured ground speed
    // Where shots struck it, in the model's frame, oldest first: each leaves a mark on the coat
    // that stays with the body as it moves.
    std::vector<glm::vec3> wounds;
  };
  // Poses and uploads one animal for this frame and returns the mesh to draw with `world`, or
  // 0 when it is off screen. `camera` picks the level of detail; `viewProj` culls. `shadow`,
  // when given, receives the contact shadow disc under the body as posed (for
  // RenderFrame::shadows; its alpha is left for the caller's light).
  MeshId Draw(const Request& r, const CameraDesc& camera, const glm::mat4& viewProj, Instance* shadow = nullptr);
  // Builds ahead what the first Draw of an animal of `species` would build: its gait and its
  // bodies at every level of detail.
  void Prepare(models::Species species);
  // Releases the meshes of animals not drawn since the last call.
  void EndFrame();
  // Where the middle of the body last met the ground, in the model's frame (after Draw).
  glm::vec3 BodyOnGround(std::uint64_t key) const;
  // The level of detail an animal of this species would get at `distance` metres.
  static models::AnimalLod LodFor(models::Species species, float distance, const CameraDesc& camera);

 private:
  struct Animal {
    MeshId mesh = 0;
    models::AnimalLod lod = models::AnimalLod::Far;
    models::Species species = models::Species::Deer;
    bool fresh = true;  // the mesh has no indices of this animal yet
    bool seen = false;
    glm::vec3 lastPos{0.0f};
    double lastTime = -1.0;
    float speed = 0.0f, phase = 0.0f;
    std::vector<glm::vec3> marks;  // wounds pinned to the bind pose
    glm::vec3 bodyOnGround{0.0f};  // model frame
  };
  const models::AnimalMotion& MotionFor(models::Species s);
  const SkinnedMesh& BodyFor(models::Species s, models::AnimalLod lod);

  Renderer& renderer_;
  std::map<models::Species, std::unique_ptr<models::AnimalMotion>> motions_;
  std::map<std::pair<models::Species, models::AnimalLod>, SkinnedMesh> bodies_;
  std::unordered_map<std::uint64_t, Animal> animals_;
  std::vector<MeshId> pool_;
  MeshData posed_;
};

}  // namespace bw::render
