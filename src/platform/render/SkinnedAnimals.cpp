// Per-frame animal posing: speed measurement, gait phase, level of detail and mesh upload.
#include "platform/render/SkinnedAnimals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/Frustum.h"

#include <glm/gtc/matrix_transform.hpp>

namespace bw::render {

using namespace models;

SkinnedAnimals::SkinnedAnimals(Renderer& renderer) : renderer_(renderer) {}

const AnimalMotion& SkinnedAnimals::MotionFor(Species s) {
  auto& m = motions_[s];
  if (!m) m = std::make_unique<AnimalMotion>(s);
  return *m;
}

const SkinnedMesh& SkinnedAnimals::BodyFor(Species s, AnimalLod lod) {
  const auto key = std::make_pair(s, lod);
  auto it = bodies_.find(key);
  if (it == bodies_.end()) it = bodies_.emplace(key, BuildAnimalBody(s, lod)).first;
  return it->second;
}

void SkinnedAnimals::Prepare(Species species) {
  MotionFor(species);
  for (AnimalLod lod : kAllAnimalLods) BodyFor(species, lod);
}

AnimalLod SkinnedAnimals::LodFor(Species species, float distance, const CameraDesc& camera) {
  // Its size in pixels on screen: through a scope a far animal is big and gets the detail.
  const float halfFov = std::tan(glm::radians(camera.fovYDegrees) * 0.5f);
  const float pixels = PlanFor(species).farSize() / std::max(distance * halfFov, 1e-3f) * 0.5f *
                       static_cast<float>(camera.viewport.height);
  if (pixels > 320.0f) return AnimalLod::Near;
  if (pixels > 90.0f) return AnimalLod::Mid;
  return AnimalLod::Far;
}

MeshId SkinnedAnimals::Draw(const Request& r, const CameraDesc& camera, const glm::mat4& viewProj, Instance* shadow) {
  Animal& a = animals_[r.key];
  const glm::vec3 pos(r.world[3]);
  // Ground speed from how far the animal went since the last frame, smoothed over a few frames.
  if (a.lastTime >= 0.0 && r.now > a.lastTime) {
    const float dt = static_cast<float>(r.now - a.lastTime);
    const glm::vec2 moved(pos.x - a.lastPos.x, pos.z - a.lastPos.z);
    const float measured = glm::length(moved) / dt;
    a.speed = dt > 0.5f ? measured : glm::mix(a.speed, measured, std::min(1.0f, dt * 12.0f));
  }
  const float dt = a.lastTime >= 0.0 ? static_cast<float>(std::max(0.0, r.now - a.lastTime)) : 0.0f;
  a.lastPos = pos;
  a.lastTime = r.now;
  a.seen = true;

  const AnimalState state = r.state;
  const AnimalMotion& motion = MotionFor(r.species);
  // A moving state whose object stands still (a menu, a held frame) steps at its usual pace.
  const float speed = a.speed > 0.05f ? a.speed : 0.0f;
  a.phase = std::fmod(a.phase + dt * motion.CycleFor(state, speed).rate, 1000.0f);

  const float size = PlanFor(r.species).farSize();
  const Frustum frustum = Frustum::FromMatrix(viewProj);
  if (!frustum.Intersects(pos + glm::vec3(0.0f, size * 0.4f, 0.0f), size * 1.2f)) return 0;

  const AnimalLod lod = LodFor(r.species, glm::distance(camera.position, pos), camera);
  if (a.mesh == 0) {
    if (!pool_.empty()) {
      a.mesh = pool_.back();
      pool_.pop_back();
    } else {
      a.mesh = renderer_.AddMesh(BodyFor(r.species, lod).bind);
    }
    a.fresh = true;
  }
  const bool indices = a.fresh || lod != a.lod || r.species != a.species;
  a.lod = lod;
  a.species = r.species;
  a.fresh = false;
  const AnimalPose pose = motion.Pose(state, r.stateTime, speed, a.phase);
  const SkinnedMesh& body = BodyFor(r.species, lod);
  SkinMesh(body, pose.skin, posed_);
  // A new wound is pinned to the coat where it struck the body as posed now, so the mark rides
  // on with the skin; then every mark darkens the coat around it.
  while (a.marks.size() < r.wounds.size()) {
    const glm::vec3 w = r.wounds[a.marks.size()];
    std::size_t best = 0;
    float bestD = 1e30f;
    for (std::size_t i = 0; i < posed_.vertices.size(); ++i) {
      const float d = glm::distance(posed_.vertices[i].position, w);
      if (d < bestD) bestD = d, best = i;
    }
    a.marks.push_back(posed_.vertices.empty() ? w : body.bind.vertices[best].position);
  }
  if (!a.marks.empty()) {
    const float radius = 0.035f + 0.05f * PlanFor(r.species).farSize() / 2.0f;
    for (std::size_t i = 0; i < posed_.vertices.size(); ++i) {
      const glm::vec3 p = body.bind.vertices[i].position;
      for (const glm::vec3& m : a.marks) {
        const float d = glm::distance(p, m) / radius;
        if (d >= 1.0f) continue;
        // A dark wet centre in a redder smear that runs down the coat.
        const float k = (1.0f - d * d) * (p.y < m.y ? 1.0f : 0.75f);
        posed_.vertices[i].colour = glm::mix(posed_.vertices[i].colour, d < 0.35f ? glm::vec3(0.18f, 0.02f, 0.02f) : glm::vec3(0.45f, 0.05f, 0.04f), k);
      }
    }
  }
  renderer_.UpdateMesh(a.mesh, posed_, indices);
  const glm::vec3 c(pose.global[B(Bone::Spine)][3]);
  a.bodyOnGround = {c.x, 0.0f, c.z};
  if (shadow) {
    // Under the middle of the body, wherever the pose has put it, just over the ground.
    const BodyPlan& plan = PlanFor(r.species);
    const float lying = 1.0f - std::fabs(pose.global[B(Bone::Spine)][1].y);
    const glm::vec3 radii(plan.width * (1.5f + 2.0f * lying) + 0.05f, 1.0f, plan.bodyLength * 0.5f + plan.hipGirth + 0.1f);
    shadow->model = r.world * glm::scale(glm::translate(glm::mat4(1.0f), {c.x, 0.03f, c.z}), radii);
    shadow->tint = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  }
  return a.mesh;
}

glm::vec3 SkinnedAnimals::BodyOnGround(std::uint64_t key) const {
  const auto it = animals_.find(key);
  return it == animals_.end() ? glm::vec3(0.0f) : it->second.bodyOnGround;
}

void SkinnedAnimals::EndFrame() {
  for (auto it = animals_.begin(); it != animals_.end();) {
    if (!it->second.seen) {
      if (it->second.mesh) pool_.push_back(it->second.mesh);
      it = animals_.erase(it);
    } else {
      it->second.seen = false;
      ++it;
    }
  }
}

}  // namespace bw::render
