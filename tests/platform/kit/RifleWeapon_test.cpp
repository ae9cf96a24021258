// The rifle: fire interval, magazine and reload; the zoom toggle reported at toggles and the
// reload's own zoom drop reported as a drop; the shot marker.
// Depends on: KitTestScene.
#include <gtest/gtest.h>

#include <vector>

#include "KitSoundRecorder.h"
#include "KitTestScene.h"
#include "platform/audio/ClipNames.h"

namespace bw {
namespace {

// Drives a rifle held under a player's camera through firing, reloading, zooming, recoil and
// sound, then reads its state back. Shots come from direct calls to Fire or from presses left in
// the shared PlayerInput, which the rifle takes up on the next frame. Time moves only when a test
// steps it, so each expectation depends on the sum of the steps before it. ReportingRifle records
// the two zoom hooks separately, so that a toggle by the player can be told from a drop caused by
// a reload.
class ReportingRifle : public kit::RifleWeapon {
 public:
  std::vector<bool> reports;
  int drops = 0;

 protected:
  void OnZoomToggled(bool zoomedIn) override { reports.push_back(zoomedIn); }
  void OnZoomDropped() override { ++drops; }
};

class RifleWeaponTest : public test::KitSceneTest {
 protected:
  // The press is only a flag until a frame runs, so one frame is stepped here. Each call toggles:
  // two in a row end where they began.
  void PressZoom() {
    kit::PlayerInput::Current().zoomPressed = true;
    Frames(1);
  }
};

TEST_F(RifleWeaponTest, FiresAtItsIntervalEmptiesItsMagazineAndReloads) {
  auto& w = Player({0, 0, 0}, 0);  // 0.9 s apart, 5 rounds, 2.2 s reload
  Frames(1);
  const kit::RifleDef& def = w.rifle();
  ASSERT_EQ(def.magazine, 5);
  EXPECT_TRUE(w.Fire());
  EXPECT_FALSE(w.Fire()) << "too soon";
  // At 0.8 s the shot is refused, and at 0.95 s it is accepted, so a refused attempt must not
  // restart the interval.
  Advance(def.fireInterval - 0.1);
  EXPECT_FALSE(w.Fire());
  Advance(0.15);
  EXPECT_TRUE(w.Fire());
  // Two of the five rounds are spent; these three empty the magazine.
  for (int i = 0; i < 3; ++i) {
    Advance(def.fireInterval + 0.02);
    EXPECT_TRUE(w.Fire());
  }
  EXPECT_EQ(w.rounds(), 0);
  EXPECT_TRUE(w.reloading()) << "an empty magazine reloads by itself";
  Advance(def.fireInterval + 0.02);
  EXPECT_FALSE(w.Fire()) << "still reloading";
  // With the 0.92 s already waited this makes 2.22 s since the last shot, just past the 2.2 s
  // reload.
  Advance(def.reloadTime - def.fireInterval);
  EXPECT_FALSE(w.reloading());
  EXPECT_EQ(w.rounds(), 5);
  EXPECT_TRUE(w.Fire());

  // The fire press reaches the rifle through the player input, once.
  Advance(def.fireInterval + 0.02);
  // Five rounds less the direct shot above leaves four, so this press must bring the count to
  // three.
  kit::PlayerInput::Current().firePressed = true;
  Frames(1);
  EXPECT_EQ(w.rounds(), 3);
  EXPECT_FALSE(kit::PlayerInput::Current().firePressed);
}

TEST_F(RifleWeaponTest, ZoomReportsItsTogglesAndTheReloadReportsItsDrop) {
  auto& w = Player<ReportingRifle>({0, 0, 0}, 2);
  Frames(1);
  // Taken before any zoom, as both ways out of the zoom must restore this exact value.
  const float normal = camera->fieldOfView;
  PressZoom();
  EXPECT_TRUE(w.zoomed());
  EXPECT_FLOAT_EQ(camera->fieldOfView, w.rifle().zoomFov);
  PressZoom();
  EXPECT_FALSE(w.zoomed());
  EXPECT_FLOAT_EQ(camera->fieldOfView, normal);
  EXPECT_EQ(w.reports, (std::vector<bool>{true, false}));

  // The third toggle, still on when the magazine runs out.
  PressZoom();
  for (int i = 0; i < w.rifle().magazine; ++i) {
    ASSERT_TRUE(w.Fire());
    Advance(w.rifle().fireInterval + 0.02);
  }
  EXPECT_TRUE(w.reloading());
  EXPECT_FALSE(w.zoomed()) << "the reload took the scope off";
  EXPECT_FLOAT_EQ(camera->fieldOfView, normal);
  EXPECT_EQ(w.reports, (std::vector<bool>{true, false, true})) << "a drop is not a toggle";
  EXPECT_EQ(w.drops, 1) << "but it is reported";

  PressZoom();
  EXPECT_FALSE(w.zoomed()) << "no zoom while reloading";
  EXPECT_EQ(w.reports.size(), 3u);
  // The wait after the last shot already counts towards the reload, so a full reload time from
  // here is surely enough.
  Advance(w.rifle().reloadTime);
  PressZoom();
  EXPECT_TRUE(w.zoomed());
  EXPECT_EQ(w.reports, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(w.drops, 1);
}

TEST_F(RifleWeaponTest, TheShotMarkerStandsAtTheCameraFacingTheHit) {
  auto& w = Player({0, 0, 0});
  auto& deer = Deer("Deer", {3, 0, -30});
  deer.gameObject().SetLocalEulerAngles({0, 90, 0});  // broadside, so the body is what is hit
  Frames(1);
  // The offset turns with the deer. It is at the capsule's centre height but towards the tail,
  // clear of the head, heart and legs zones, which all lie on the -Z side.
  controller->LookAt(deer.gameObject().position() + deer.gameObject().rotation() * Vec3(0, 0.95f, 0.4f));
  ASSERT_TRUE(w.Fire());
  ASSERT_TRUE(w.lastHit());
  const Vec3 cam = camera->gameObject().position();
  EXPECT_LT(glm::length(marker->position() - cam), 1e-4f);
  // A dot product above 0.99999 allows roughly a quarter of a degree between the marker's forward
  // and the line to the hit.
  EXPECT_GT(glm::dot(marker->forward(), glm::normalize(w.lastHit()->point - cam)), 0.99999f);
  EXPECT_EQ(w.lastOutcome(), kit::ShotOutcome::Direct);
}

TEST_F(RifleWeaponTest, AShotNamesTheZoneItHitAndWhetherItKilled) {
  auto& w = Player({0, 0, 0}, 0);
  auto& deer = Deer("Deer", {0, 0, -25}, 100);
  deer.gameObject().SetLocalEulerAngles({0, 90, 0});  // broadside
  Frames(1);
  // Legs count half and the heart triple. The catalogue test keeps rifle 0 at two or three body
  // shots per 100 hit points, so one leg hit leaves the deer alive and the heart hit then finishes
  // it.
  controller->LookAt(deer.gameObject().Find("Legs")->position());
  ASSERT_TRUE(w.Fire());
  EXPECT_EQ(w.shotsFired(), 1);
  EXPECT_EQ(w.lastZone(), "legs");
  EXPECT_FALSE(w.lastKilled());
  Advance(w.rifle().fireInterval + 0.5);
  controller->LookAt(deer.gameObject().Find("Heart")->position());
  ASSERT_TRUE(w.Fire());
  EXPECT_EQ(w.lastZone(), "heart");
  EXPECT_TRUE(w.lastKilled());
  Advance(w.rifle().fireInterval + 0.5);
  // The same aim as the killing shot: its zone and kill flag must be replaced by this shot's
  // result, not linger.
  controller->LookAt(deer.gameObject().Find("Heart")->position());
  ASSERT_TRUE(w.Fire());
  EXPECT_EQ(w.lastZone(), "") << "a dead animal is no longer a hit";
  EXPECT_FALSE(w.lastKilled());
}

TEST_F(RifleWeaponTest, EachShotKicksTheViewUpAndItSettlesBack) {
  auto& w = Player({0, 0, 0}, 0);
  Frames(1);
  const float aim = controller->pitch();
  SceneObject& cam = camera->gameObject();
  const float before = Forward(cam.rotation()).y;
  ASSERT_TRUE(w.Fire());
  // No frame runs after Fire, so the kick must reach the camera's rotation within the call itself.
  EXPECT_GT(controller->kickPitch(), 0.5f);
  EXPECT_GT(Forward(cam.rotation()).y, before + 0.005f) << "the view climbed";
  EXPECT_FLOAT_EQ(controller->pitch(), aim) << "the player's own aim is not moved";
  Advance(0.6);
  EXPECT_FLOAT_EQ(controller->kickPitch(), 0.0f);
  EXPECT_NEAR(Forward(cam.rotation()).y, before, 1e-4f) << "and settled back";
}

TEST_F(RifleWeaponTest, ReloadProgressRunsFromZeroToOne) {
  auto& w = Player({0, 0, 0}, 0);
  Frames(1);
  // A rifle that is not reloading reports 1, the same as a finished reload.
  EXPECT_FLOAT_EQ(w.reloadProgress(), 1.0f);
  ASSERT_TRUE(w.Fire());
  w.Reload();
  EXPECT_NEAR(w.reloadProgress(), 0.0f, 0.02f);
  Advance(w.rifle().reloadTime / 2);
  EXPECT_NEAR(w.reloadProgress(), 0.5f, 0.05f);
  // One and a half reload times have now passed, and progress must stop at 1.
  Advance(w.rifle().reloadTime);
  EXPECT_FLOAT_EQ(w.reloadProgress(), 1.0f);
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

TEST_F(RifleWeaponTest, ShotsSoundTheirClassOrTheirOwnSourceAndReloadsSoundOnce) {
  // Must be in place before the first shot. It is the audio backend until it goes out of scope,
  // which happens before the fixture tears down.
  test::KitSoundRecorder sounds;
  auto& w = Player({0, 0, 0}, 0);
  Frames(1);
  ASSERT_TRUE(w.Fire());
  ASSERT_EQ(sounds.oneShots.size(), 1u);
  EXPECT_EQ(sounds.oneShots[0].first, audio::RifleShotClipName(audio::RifleClass::Light)) << "rifle 0 is a light rifle";
  // A rifle with its own source plays that instead.
  auto& source = w.gameObject().AddComponent<AudioSource>();
  // Added after the rifle has already fired, so the rifle must notice the source at a later shot.
  source.clip = "custom_shot";
  Advance(w.rifle().fireInterval + 0.05);
  ASSERT_TRUE(w.Fire());
  EXPECT_EQ(sounds.played, std::vector<std::string>{"custom_shot"});
  EXPECT_EQ(sounds.oneShots.size(), 1u);
  w.Reload();
  w.Reload();  // already reloading: no second sound
  // Entry 0 is still the first shot, so the reload is entry 1.
  ASSERT_EQ(sounds.oneShots.size(), 2u);
  EXPECT_EQ(sounds.oneShots[1].first, audio::clip::kReload);
}

}  // namespace
}  // namespace bw
