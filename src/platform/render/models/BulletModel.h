// BulletModel: a rifle cartridge's bullet (copper tip on a brass case), pointing along -Z, real
// size (about 7 cm). Depends on MeshBuilder.
#pragma once

#include "platform/render/MeshData.h"

namespace bw::render::models {

MeshData BuildBullet();

}  // namespace bw::render::models
