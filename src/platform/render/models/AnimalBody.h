// AnimalBody: the skinned mesh of a species, built from its body plan: one smooth tube along a
// spine curve from rump to nose (torso, neck and head in one surface, its cross-sections taken
// from the plan), tapered legs through their joints, ears, a tail, eyes, and antlers, palms or
// tusks where the species has them. Every piece is a closed surface with outward normals, and
// every vertex is weighted to the rig's bones (AnimalRig). Coats are painted per vertex: a darker
// back, a lighter belly, the face mask, the nose, and the species' marks.
// Depends on Skinning, MeshData, AnimalRig and AnimalSpecies.
#pragma once

#include <array>

#include "platform/render/Skinning.h"
#include "platform/render/models/AnimalRig.h"
#include "platform/render/models/AnimalSpecies.h"

namespace bw::render::models {

// Near holds up in the kill camera's close-up; Far, a few hundred triangles, is for animals a
// few tens of pixels tall (most of a hunt).
enum class AnimalLod { Near, Mid, Far };
inline constexpr std::array<AnimalLod, 3> kAllAnimalLods{AnimalLod::Near, AnimalLod::Mid, AnimalLod::Far};

SkinnedMesh BuildAnimalBody(Species species, AnimalLod lod);

}  // namespace bw::render::models
