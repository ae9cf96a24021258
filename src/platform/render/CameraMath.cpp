// Camera matrices. The projection is the standard OpenGL one (depth -1..1), which GLES shares.
#include "platform/render/CameraMath.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bw::render {

// Builds the matrices that place a camera in the world, bring the world into its view and project
// it. The world and view matrices are inverses of each other as long as the camera's rotation is a
// unit quaternion.
glm::mat4 CameraWorldMatrix(const CameraDesc& camera) {
  return glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
}

glm::mat4 ViewMatrix(const CameraDesc& camera) {
  return glm::mat4_cast(glm::conjugate(camera.rotation)) *
         glm::translate(glm::mat4(1.0f), -camera.position);
}

glm::mat4 ProjectionMatrix(const CameraDesc& camera, float fovYDegrees, float nearPlane,
                           float farPlane) {
  // Clamping both sides to 1 keeps an empty viewport from dividing by zero: 0 by 0 gives aspect 1.
  const float aspect = static_cast<float>(std::max(1, camera.viewport.width)) /
                       static_cast<float>(std::max(1, camera.viewport.height));
  return glm::perspective(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
}

glm::mat4 ProjectionMatrix(const CameraDesc& camera) {
  return ProjectionMatrix(camera, camera.fovYDegrees, camera.nearPlane, camera.farPlane);
}

glm::quat LookRotation(const glm::vec3& eye, const glm::vec3& target) {
  const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
  // lookAt turns world into camera space, so its conjugate is the camera's own rotation. Needs eye
  // and target apart and not vertically aligned.
  return glm::conjugate(glm::quat_cast(glm::mat3(view)));
}

}  // namespace bw::render
