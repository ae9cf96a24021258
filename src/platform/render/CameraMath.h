// Camera matrices from a CameraDesc. Pure maths on GLM.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace bw::render {

glm::mat4 CameraWorldMatrix(const CameraDesc& camera);
glm::mat4 ViewMatrix(const CameraDesc& camera);
glm::mat4 ProjectionMatrix(const CameraDesc& camera);
glm::mat4 ProjectionMatrix(const CameraDesc& camera, float fovYDegrees, float nearPlane,
                           float farPlane);
// A rotation that looks from `eye` towards `target` with world +Y up.
glm::quat LookRotation(const glm::vec3& eye, const glm::vec3& target);

}  // namespace bw::render
