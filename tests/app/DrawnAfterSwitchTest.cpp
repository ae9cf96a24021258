// What is made ahead for the gameplay scene while it waits behind the loading screen: every
// model and scattered set the first drawn frame after the switch shows must lie under the
// objects DrawnAfterSwitch names (walked the way the scene renderer plans: an object switched
// off is passed over with everything under it, unless it is one of the named objects).
// Depends on: DrawnAfterSwitch, HuntFixture (the real GamePlay scene), engine Rendering.
#include "app/DrawnAfterSwitch.h"

#include <set>

#include "hunt/HuntFixture.h"
#include "platform/engine/Rendering.h"

namespace bw::test {
namespace {

void Planned(const SceneObject& o, bool named, std::set<const SceneObject*>& out) {
  if (!named && !o.activeSelf()) return;
  out.insert(&o);
  for (const auto& child : o.children()) Planned(*child, false, out);
}

bool Draws(const SceneObject& o) {
  for (const auto& c : o.components())
    if (c->enabled() &&
        (dynamic_cast<const ModelRenderer*>(c.get()) || dynamic_cast<const InstancedModels*>(c.get())))
      return true;
  return false;
}

void Drawn(const SceneObject& o, std::vector<const SceneObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (Draws(o)) out.push_back(&o);
  for (const auto& child : o.children()) Drawn(*child, out);
}

class DrawnAfterSwitchTest : public HuntFixture {};

TEST_F(DrawnAfterSwitchTest, CoversWhatTheFirstFrameOfTheHuntDraws) {
  struct Case {
    int32_t level, rifle;
    int picks;  // how many of the level and the rifle holder the setup switches on
  };
  const Case cases[] = {{20, 6, 2}, {1, 0, 2}, {7, 3, 2},  {5, 7, 1},
                        {3, -1, 1}, {0, 0, 0}, {21, 9, 0}, {-5, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", rifle " << c.rifle);
    engine_->store().SetInt(progress::kLevelNumber, c.level);
    engine_->store().SetInt(progress::kCurrentPlayer, c.rifle);
    auto load = engine_->LoadSceneAsync("GamePlay");
    load->allowSceneActivation = false;
    for (int i = 0; i < 400 && !engine_->builtPendingScene(); ++i) Frames(1);
    const Scene* pending = engine_->builtPendingScene();
    ASSERT_NE(pending, nullptr);
    const std::vector<const SceneObject*> named = DrawnAfterSwitch(*pending, engine_->store());
    EXPECT_EQ(named.size(), pending->roots().size() + static_cast<std::size_t>(c.picks));
    std::set<const SceneObject*> planned;
    for (const SceneObject* o : named) Planned(*o, true, planned);

    // The switch, then the first frame of the hunt (its starts and updates run before it is drawn).
    load->allowSceneActivation = true;
    Frames(2);
    ASSERT_EQ(&engine_->currentScene(), pending);
    std::vector<const SceneObject*> drawn;
    for (const auto& r : engine_->currentScene().roots()) Drawn(*r, drawn);
    int scattered = 0;
    for (const SceneObject* o : drawn) {
      EXPECT_TRUE(planned.count(o)) << o->name() << " is drawn but was not made ahead";
      scattered += o->GetComponent<InstancedModels>() ? 1 : 0;
    }
    // Not vacuous: a chosen level brings its forests, and the rifle is drawn.
    if (c.picks > 0) {
      EXPECT_GT(scattered, 2);
    }
  }
}

}  // namespace
}  // namespace bw::test
