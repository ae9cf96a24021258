// RifleModels: the seven rifles the player can own, in the order of the kit's rifle catalogue
// (`rifle.N` is catalogue entry N), each from primitives with its own silhouette (stock shape,
// barrel, action, magazine). Every catalogue rifle zooms through a scope, so every model carries
// one, sized by the entry's magnification (a low-power scope on the 22, a long wide-bell one on
// the 338). Muzzle along -Z, +Y up, the origin at the trigger; real size (about a metre long).
// Used in first person and in the shop. Depends on MeshBuilder.
#pragma once

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace bw::render::models {

enum class RifleKind { Carbine, Lever, Ranger, Marksman, Magnum, Double, Precision };
// In catalogue order: Fieldcraft 22, Ridgeback 243, Alder 270, Stag 308, Highland 7mm,
// Grizzly 300, Monarch 338.
inline constexpr std::array<RifleKind, 7> kAllRifles{RifleKind::Carbine, RifleKind::Lever,
                                                     RifleKind::Ranger, RifleKind::Marksman,
                                                     RifleKind::Magnum, RifleKind::Double,
                                                     RifleKind::Precision};

MeshData BuildRifle(RifleKind kind);
// The catalogue entry's name ("Fieldcraft 22", ...), matching the kit's catalogue.
std::string_view RifleName(RifleKind kind);
// The catalogue's magnification for the rifle: a 60-degree view over its zoomed field of view.
float RifleMagnification(RifleKind kind);

// Where the rifle sits in camera space for the first-person view: held at the hip-right when
// `aimed` is 0, brought up to the eye at 1 (values between blend).
glm::mat4 RifleViewTransform(float aimed);

}  // namespace bw::render::models
