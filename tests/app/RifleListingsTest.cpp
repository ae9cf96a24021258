// The rifles the shop shows and the models the renderer draws come from two modules that do
// not know each other; the app, which has both, holds them together: `rifle.N` is catalogue
// entry N by name, and its scope's power is the entry's zoom.
// Depends on: kit RifleCatalog, render RifleModels.
#include <gtest/gtest.h>

#include <string>

#include "platform/kit/RifleCatalog.h"
#include "platform/render/models/RifleModels.h"

namespace bw {
namespace {

TEST(RifleListings, ModelsFollowTheCatalogue) {
  ASSERT_EQ(render::models::kAllRifles.size(), static_cast<std::size_t>(kit::kRifleCount));
  for (int i = 0; i < kit::kRifleCount; ++i) {
    const render::models::RifleKind k = render::models::kAllRifles[static_cast<std::size_t>(i)];
    EXPECT_EQ(std::string(render::models::RifleName(k)), std::string(kit::Rifle(i).name));
    EXPECT_FLOAT_EQ(render::models::RifleMagnification(k), 60.0f / kit::Rifle(i).zoomFov);
  }
}

}  // namespace
}  // namespace bw
