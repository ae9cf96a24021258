// AnimalModel: the per-part meshes of each species, built from primitives in each part's own
// joint space (see AnimalPose for the conventions), about 500 triangles per animal.
// Depends on MeshBuilder, AnimalSpecies and AnimalPose.
#pragma once

#include <array>

#include "platform/render/MeshData.h"
#include "platform/render/models/AnimalPose.h"
#include "platform/render/models/AnimalSpecies.h"

namespace bw::render::models {

using AnimalParts = std::array<MeshData, kAnimalPartCount>;

// `farDetail` builds the cheap set (about a third of the triangles) for animals beyond the
// detail distance; same joints and colours, coarser shapes, no eyes or antler tines.
AnimalParts BuildAnimalParts(Species species, bool farDetail = false);
// All parts merged in one pose: for menu previews, trophies and geometry checks.
MeshData BuildPosedAnimal(const AnimalParts& parts, const AnimalPartTransforms& pose);

}  // namespace bw::render::models
