// The UI data components: Button presses reach the bound operation by name (and refuse when
// they cannot be pressed), FillImage keeps its fill inside 0..1 however it is set, and UiRect
// places rectangles by anchors and scaled offsets.
// Depends on: the engine, the UI components, the engine test kit.
#include <gtest/gtest.h>

#include "platform/engine/EngineTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTypes.h"

namespace bw {
namespace {

using test::FieldBox;

class UiTest : public test::KitFixture {
 protected:
  // Scenes name their component types as strings, so the UI types must be registered before any
  // test loads one.
  void SetUp() override {
    KitFixture::SetUp();
    RegisterUiTypes(TypeRegistry::Global());
  }
  // Loads a canvas with a panel holding a button bound to `binding`, and a manager object.
  Button& LoadButton(const std::string& binding) {
    // The binding is spliced in unquoted as the value of onClick, so it must be a complete JSON
    // object. The button sits under Panel so that a test can hide it through a parent.
    Assets().Scene("Ui", R"({"objects":[
      {"name":"Managers","children":[{"name":"GameManager","components":[{"type":"KitFieldBox"}]}]},
      {"name":"Canvas","components":[{"type":"Canvas","fields":{"renderMode":"ScreenSpaceCamera","sortOrder":2}}],
       "children":[{"name":"Panel","children":[{"name":"Go","components":[
         {"type":"UiRect"},{"type":"Button","fields":{"onClick":)" + binding + R"(}}]}]}]}]})");
    engine_->LoadSceneNow("Ui");
    return engine_->FindObject("Canvas/Panel/Go")->RequireComponent<Button>();
  }
  // Looks the component up afresh on each call. When the object carries two FieldBoxes this
  // returns the older one, which the newest-component test relies on.
  FieldBox& Manager() { return engine_->FindObject("Managers/GameManager")->RequireComponent<FieldBox>(); }
};

const std::string kAddSeven = R"({"target":"Managers/GameManager","component":"KitFieldBox","op":"Add","args":[7]})";

TEST_F(UiTest, PressCallsTheBoundOperationWithItsArguments) {
  Button& b = LoadButton(kAddSeven);
  EXPECT_TRUE(b.Press());
  EXPECT_TRUE(b.Press());
  // Two presses, each adding the bound argument 7, give 14.
  EXPECT_EQ(Manager().i, 14);
  EXPECT_EQ(engine_->FindObject("Canvas")->RequireComponent<Canvas>().renderMode, CanvasMode::ScreenSpaceCamera);
}

TEST_F(UiTest, PressReachesTheNewestComponentOfTheBoundType) {
  Button& b = LoadButton(kAddSeven);
  // The second FieldBox joins the one from the scene. After one press the newer holds 7 and the
  // older still 0, so the operation ran on one component, not both.
  FieldBox& newer = engine_->FindObject("Managers/GameManager")->AddComponent<FieldBox>();
  b.Press();
  EXPECT_EQ(newer.i, 7);
  EXPECT_EQ(Manager().i, 0);
}

TEST_F(UiTest, PressIsRefusedWhenTheButtonCannotBePressed) {
  Button& b = LoadButton(kAddSeven);
  b.interactable = false;
  EXPECT_FALSE(b.Press());
  // Each obstacle is lifted before the next is set up, so every refusal has a single cause. The
  // final zero shows that no refused press reached Add.
  b.interactable = true;
  engine_->FindObject("Canvas/Panel")->SetActive(false);
  EXPECT_FALSE(b.Press()) << "hidden through its parent";
  engine_->FindObject("Canvas/Panel")->SetActive(true);
  b.onClick = {};
  EXPECT_FALSE(b.Press()) << "nothing bound";
  EXPECT_EQ(Manager().i, 0);
}

TEST_F(UiTest, FaultsInTheBoundOperationAreLoggedNotThrown) {
  Button& b = LoadButton(kAddSeven);
  Component::Destroy(*engine_->FindObject("Managers/GameManager"));
  // A frame runs between Destroy and the press, so the button meets a target that is already gone.
  Frames(1);
  // True means the press was accepted, not that the operation succeeded; the failure shows only in
  // the log.
  EXPECT_TRUE(b.Press());
  EXPECT_TRUE(engine_->log().Contains("Button.onClick: null reference: reference to a destroyed object"));
  // A target that still exists but lost the bound component.
  Button& c = LoadButton(R"({"target":"Managers/GameManager","component":"KitFieldBox","op":"Ping"})");
  engine_->FindObject("Managers")->CreateChild("Other");
  // Only the target is changed, after loading, while the component name stays KitFieldBox. The
  // component is therefore looked up on the target at press time, and the lookup fails before Ping
  // matters.
  c.onClick.target = engine_->FindObject("Managers/Other");
  EXPECT_TRUE(c.Press());
  EXPECT_TRUE(engine_->log().Contains("Button.onClick: object 'Managers/Other' has no component KitFieldBox"));
}

TEST_F(UiTest, PressedLookFadesAfterAFewFrames) {
  Button& b = LoadButton(kAddSeven);
  Frames(1);
  EXPECT_FALSE(b.pressedLook());
  b.Press();
  EXPECT_TRUE(b.pressedLook());
  // The look must survive 3 frames and be gone by 13; the test leaves the exact frame open between
  // those.
  Frames(3);
  EXPECT_TRUE(b.pressedLook());
  Frames(10);
  EXPECT_FALSE(b.pressedLook());
}

TEST_F(UiTest, ScriptedRunsPressByName) {
  Button& b = LoadButton(kAddSeven);
  TypeRegistry::Global().Find("Button")->FindOp("Press")->invoke(b, {});
  EXPECT_EQ(Manager().i, 7);
}

TEST_F(UiTest, FillImageKeepsItsFillInsideZeroToOne) {
  Assets().Scene("Fill", R"({"objects":[
    {"name":"Over","components":[{"type":"FillImage","fields":{"fillAmount":2.5}}]},
    {"name":"Under","components":[{"type":"FillImage","fields":{"fillAmount":-1}}]},
    {"name":"Half","components":[{"type":"FillImage","fields":{"fillAmount":0.5}}]}]})");
  engine_->LoadSceneNow("Fill");
  auto fill = [&](const char* path) -> FillImage& { return engine_->FindObject(path)->RequireComponent<FillImage>(); };
  // Loading clamps as well: 2.5 becomes 1, -1 becomes 0, and 0.5 passes unchanged.
  EXPECT_EQ(fill("Over").fillAmount(), 1.0f);
  EXPECT_EQ(fill("Under").fillAmount(), 0.0f);
  EXPECT_EQ(fill("Half").fillAmount(), 0.5f);
  FillImage& f = fill("Half");
  for (float in : {-0.5f, 0.0f, 0.25f, 1.0f, 7.0f}) {
    f.SetFillAmount(in);
    EXPECT_EQ(f.fillAmount(), std::clamp(in, 0.0f, 1.0f)) << in;
  }
  TypeRegistry::Global().Find("FillImage")->FindField("fillAmount")->set(&f, 3.0f);
  EXPECT_EQ(f.fillAmount(), 1.0f) << "scripted runs write the field by name";
}

// One placement inside the fixed parent used by the test. Anchors are fractions of the parent's
// size, and offsets are added to the anchored corners after being multiplied by scale. The label
// becomes part of the test name, so it must be unique and alphanumeric.
struct RectCase {
  const char* label;
  Vec3 anchorMin, anchorMax, offsetMin, offsetMax;
  float scale;
  Rect want;
};

class UiRectResolve : public ::testing::TestWithParam<RectCase> {};

TEST_P(UiRectResolve, PlacesTheRectangleInsideItsParent) {
  const RectCase& c = GetParam();
  UiRect r;
  r.anchorMin = c.anchorMin;
  r.anchorMax = c.anchorMax;
  r.offsetMin = c.offsetMin;
  r.offsetMax = c.offsetMax;
  // Scale touches the offsets only. For TopStrip the top edge is 50 + 400 - 60 * 0.5 = 420 and the
  // bottom edge is 450, giving a height of 30.
  const Rect got = r.Resolve({100, 50, 800, 400}, c.scale);
  EXPECT_FLOAT_EQ(got.x, c.want.x);
  EXPECT_FLOAT_EQ(got.y, c.want.y);
  EXPECT_FLOAT_EQ(got.w, c.want.w);
  EXPECT_FLOAT_EQ(got.h, c.want.h);
}

// In InsideOut the corners cross: the minimum is (510, 260) and the maximum (490, 240). The size
// is held at zero instead of going to -20, and the position stays at the minimum corner.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiRectResolve,
    ::testing::Values(RectCase{"Stretch", {0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, 1, {100, 50, 800, 400}},
                      RectCase{"Inset", {0, 0, 0}, {1, 1, 0}, {10, 20, 0}, {-10, -20, 0}, 1, {110, 70, 780, 360}},
                      RectCase{"CentredBox", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-50, -25, 0}, {50, 25, 0}, 2,
                               {400, 200, 200, 100}},
                      RectCase{"TopStrip", {0, 1, 0}, {1, 1, 0}, {0, -60, 0}, {0, 0, 0}, 0.5f, {100, 420, 800, 30}},
                      RectCase{"InsideOut", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {10, 10, 0}, {-10, -10, 0}, 1,
                               {510, 260, 0, 0}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.label); });

TEST(Rect, ContainsItsEdges) {
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.Contains(10, 20));
  // The far corner is 10 + 30 = 40 and 20 + 40 = 60, and it counts as inside, so two rectangles
  // sharing an edge both contain the points on it.
  EXPECT_TRUE(r.Contains(40, 60));
  EXPECT_TRUE(r.Contains(25, 30));
  EXPECT_FALSE(r.Contains(9.9f, 30));
  EXPECT_FALSE(r.Contains(25, 60.1f));
}

}  // namespace
}  // namespace bw
