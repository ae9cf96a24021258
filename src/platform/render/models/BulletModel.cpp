// Bullet: case, shoulder, neck and pointed tip from turned primitives.
#include "platform/render/models/BulletModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"
#include "platform/render/models/Palette.h"

namespace bw::render::models {

MeshData BuildBullet() {
  using namespace palette;
  // Built standing on +Y, then laid down so the tip points along -Z.
  const glm::mat4 lay = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0));
  auto at = [&](float y) { return lay * glm::translate(glm::mat4(1.0f), {0, y, 0}); };
  MeshBuilder b;
  b.Cylinder(0.0062f, 0.003f, 10, kBrass * 0.8f, at(0.0015f));         // rim
  b.Frustum(0.006f, 0.0058f, 0.045f, 10, kBrass, at(0.0255f));         // case body
  b.Frustum(0.0058f, 0.0036f, 0.005f, 10, kBrass, at(0.0505f));        // shoulder
  b.Cylinder(0.0036f, 0.007f, 10, kBrass, at(0.0565f));                // neck
  b.Frustum(0.0036f, 0.0028f, 0.008f, 10, kCopper, at(0.064f));        // ogive
  b.Cone(0.0028f, 0.009f, 10, kCopper, at(0.0725f));                   // tip
  return b.Build();
}

}  // namespace bw::render::models
