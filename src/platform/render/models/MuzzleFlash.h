// MuzzleFlash: the burst of flame at a rifle's muzzle for the instant after a shot: a white-hot
// star facing back down the barrel and three crossed tongues of flame reaching forward along -Z,
// about 0.3 m long at full size. A dozen triangles, each drawn from both sides, so it is cheap
// on a software rasteriser. Also where a rifle mesh's muzzle is.
// Depends on MeshData.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace bw::render::models {

MeshData BuildMuzzleFlash();

// The centre of the muzzle of a mesh pointing along -Z: the middle of the vertices at its
// foremost end (within 1.5 cm of it). The origin for an empty mesh.
glm::vec3 MuzzlePoint(const MeshData& rifle);

}  // namespace bw::render::models
