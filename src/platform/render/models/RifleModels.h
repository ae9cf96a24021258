// RifleModels: the seven rifles the player can own, each from primitives with its own silhouette
// (stock shape, barrel, scope or iron sights, magazine). Muzzle along -Z, +Y up, the origin at
// the trigger; real size (about a metre long). Used in first person and in the shop.
// Depends on MeshBuilder.
#pragma once

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace bw::render::models {

enum class RifleKind { Ranger, Lever, Marksman, Magnum, Double, Carbine, Precision };
inline constexpr std::array<RifleKind, 7> kAllRifles{RifleKind::Ranger, RifleKind::Lever,
                                                     RifleKind::Marksman, RifleKind::Magnum,
                                                     RifleKind::Double, RifleKind::Carbine,
                                                     RifleKind::Precision};

MeshData BuildRifle(RifleKind kind);
std::string_view RifleName(RifleKind kind);
bool RifleHasScope(RifleKind kind);

// Where the rifle sits in camera space for the first-person view: held at the hip-right when
// `aimed` is 0, brought up to the eye at 1 (values between blend).
glm::mat4 RifleViewTransform(float aimed);

}  // namespace bw::render::models
