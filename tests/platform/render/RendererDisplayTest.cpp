// Renderer on a real GL context: draws a frame and reads it back. Needs a display (Xvfb is
// enough); without one the drawing test is skipped and the error path is checked instead.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/SplashScreen.h"
#include "platform/render/TestAssets.h"
#include "platform/render/TestWindow.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"

// The desktop session bus library keeps one buffer for the life of the process once SDL video
// has touched it; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace bw::render {
namespace {

TEST(WindowTest, WithoutADisplayOpenSaysSoAndSuggestsHeadless) {
  if (Window::VideoAvailable()) GTEST_SKIP() << "a display is available here";
  try {
    Window::Open(WindowOptions{});
    FAIL() << "Open should have thrown";
  } catch (const NoDisplayError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("No display"), std::string::npos);
    EXPECT_NE(what.find("--headless"), std::string::npos);
  }
}

// A hidden 160x120 window, or the reason none can be had here.
std::unique_ptr<Window> OpenTestWindow(std::string& whyNot) { return testing::OpenTestWindow(160, 120, whyNot); }

// Video started ahead of the window leaves the window's own verdict and its lifetime alone: no
// display is still reported as such, a window opened meanwhile keeps video up after the early
// start ends, and once both are gone SDL is down again.
TEST(WindowTest, VideoStartedAheadOfTheWindow) {
  std::string whyNot;
  std::unique_ptr<Window> window;
  {
    const VideoStarted video;
    if (!Window::VideoAvailable()) {
      EXPECT_THROW(Window::Open(WindowOptions{}), NoDisplayError);
    } else {
      window = OpenTestWindow(whyNot);
      if (!window) GTEST_SKIP() << whyNot;
    }
  }
  if (window) {
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    window->SwapBuffers();
    window.reset();
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST(RendererDisplayTest, DrawsCullsAndReadsBackAFrame) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  MeshBuilder b;
  b.Box({1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
  const MeshId box = renderer.AddMesh(b.Build());

  RenderFrame frame;
  const glm::ivec2 size = window->DrawableSize();
  frame.camera.viewport = {0, 0, size.x, size.y};
  frame.light.ambient = glm::vec3(1.0f);  // no sun: the box face shows part of its red (sky light from the side)
  frame.light.colour = glm::vec3(0.0f);
  frame.fog.start = 500.0f;
  frame.fog.end = 600.0f;
  frame.draws.push_back({box, glm::translate(glm::mat4(1.0f), {0, 0, -3}), glm::vec4(1.0f)});
  frame.draws.push_back({box, glm::translate(glm::mat4(1.0f), {0, 0, 5}), glm::vec4(1.0f)});  // behind
  frame.ui.AddQuad({0, 0, 20, 20}, {0.0f, 1.0f, 0.0f, 1.0f});
  // A fill image cut at 50%: blue on its left half, nothing on its right.
  RgbaImage blue{2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 255)};
  for (std::size_t i = 0; i < blue.pixels.size(); i += 4) blue.pixels[i] = blue.pixels[i + 1] = 0;
  UiQuad& bar = frame.ui.AddQuad({0, 100, 40, 12}, glm::vec4(1.0f));
  bar.image = renderer.Ui().AddImage(blue);
  bar.fill = 0.5f;
  std::vector<Instance> many(50);
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i].model = glm::translate(glm::mat4(1.0f), {static_cast<float>(i) * 10.0f - 250.0f, 0, 40});
  }
  frame.batches.push_back({renderer.AddInstanceSet(box, many, 30.0f), 0.0f, 0.0f});  // all behind

  renderer.Draw(frame);
  const RgbaImage img = renderer.ReadPixels();
  ASSERT_EQ(img.width, size.x);
  ASSERT_EQ(img.height, size.y);
  const std::uint8_t* centre = img.At(size.x / 2, size.y / 2);
  // Lit by the sky alone, the face is clearly red but short of full red (the exact share
  // belongs to the light model, not to this test).
  EXPECT_GT(centre[0], 120);
  EXPECT_LT(centre[0], 240);
  EXPECT_LT(centre[1], 60);
  const std::uint8_t* corner = img.At(size.x * 5 / 1000 + 2, 2);
  EXPECT_GT(corner[1], 200);
  EXPECT_LT(corner[0], 60);
  const std::uint8_t* filled = img.At(10 * size.x / 160, 106 * size.y / 120);
  EXPECT_GT(filled[2], 230);
  EXPECT_LT(filled[0], 30);
  const std::uint8_t* unfilled = img.At(32 * size.x / 160, 106 * size.y / 120);
  EXPECT_LT(unfilled[2] - unfilled[0], 200);  // not the image's pure blue
  const std::uint8_t* sky = img.At(size.x - 3, 3);
  EXPECT_GT(sky[2], sky[0]);  // blue sky above the horizon
  EXPECT_EQ(renderer.LastStats().meshDrawsCulled, 1);
  EXPECT_EQ(renderer.LastStats().chunksDrawn, 0);
  EXPECT_GT(renderer.LastStats().chunksCulled, 0);
  EXPECT_THROW(renderer.AddInstanceSet(999, many), std::out_of_range);

  const std::string path = (std::filesystem::temp_directory_path() / "bw_render_test.png").string();
  WritePng(path, img);
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
}

// A world drawn smaller is stretched over the whole screen in its own colours (an orange clear
// colour shows a swap of red and blue), and the UI over it stays at the screen's resolution.
TEST(RendererDisplayTest, AScaledWorldIsStretchedOverTheScreenUnderASharpUi) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  MeshBuilder b;
  b.Box({1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
  const MeshId box = renderer.AddMesh(b.Build());
  const glm::ivec2 size = window->DrawableSize();
  auto draw = [&](float scale) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    frame.fog.colour = {0.9f, 0.5f, 0.1f};  // an orange clear colour, far from its mirror image
    frame.fog.start = 500.0f;
    frame.fog.end = 600.0f;
    frame.draws.push_back({box, glm::translate(glm::mat4(1.0f), {0, 0, -3}), glm::vec4(1.0f)});
    // A one-pixel checker of UI quads: any stretching would blur it.
    for (int x = 0; x < 8; x += 2)
      frame.ui.AddQuad({static_cast<float>(x), 0, 1, 1}, {1.0f, 1.0f, 1.0f, 1.0f});
    renderer.SetWorldScale(scale);
    renderer.Draw(frame);
    return renderer.ReadPixels();
  };
  const RgbaImage full = draw(1.0f);
  // The screen turned magenta first, so a stretch that drew nothing would show.
  RenderFrame wipe;
  wipe.camera.viewport = {0, 0, size.x, size.y};
  wipe.ui.AddQuad({0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}, {1.0f, 0.0f, 1.0f, 1.0f});
  renderer.Draw(wipe);
  const RgbaImage half = draw(0.5f);
  EXPECT_EQ(renderer.LastStats().worldWidth, (size.x + 1) / 2);
  EXPECT_EQ(renderer.LastStats().worldHeight, (size.y + 1) / 2);
  for (const auto& [x, y] :
       {std::pair{size.x / 2, size.y / 2}, std::pair{size.x - 3, 3}, std::pair{3, size.y - 3}})
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(half.At(x, y)[ch], full.At(x, y)[ch], 8) << "at " << x << "," << y << " channel " << ch;
  for (int x = 0; x < 8; ++x) {
    const std::uint8_t* p = half.At(x, 0);
    if (x % 2 == 0) EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255) << "UI pixel " << x;
    else EXPECT_LT(p[0] + p[1] + p[2], 3 * 240) << "sky pixel " << x;
  }
}

// A framed quad is drawn in one pass but must look like its face drawn over a rim-coloured
// quad, translucent colours included, since the menus and hunt controls rely on that look.
TEST(RendererDisplayTest, FramedQuadMatchesFaceDrawnOverRim) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  const glm::ivec2 size = window->DrawableSize();
  ASSERT_EQ(size, glm::ivec2(160, 120)) << "the pixel comparison assumes an unscaled window";
  struct Case {
    glm::vec4 face, faceBottom, rim;
    float radius, rimWidth;
  };
  const Case cases[] = {
      {{0.8f, 0.2f, 0.1f, 1.0f}, {0.4f, 0.1f, 0.05f, 1.0f}, {1.0f, 0.9f, 0.8f, 0.9f}, 10.0f, 2.0f},  // a button
      {{0.9f, 0.9f, 0.9f, 0.2f}, {0.5f, 0.5f, 0.5f, 0.2f}, {1.0f, 1.0f, 1.0f, 0.16f}, 28.0f, 3.0f},  // the stick
      {{0.1f, 0.3f, 0.9f, 0.7f}, {0.1f, 0.3f, 0.9f, 0.7f}, {0.0f, 0.0f, 0.0f, 0.5f}, 0.0f, 4.0f},  // square corners
  };
  for (const Case& c : cases) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    // An opaque backdrop with a pattern, so translucent mistakes show.
    for (int band = 0; band < 6; ++band)
      frame.ui.AddQuad({0, band * 20.0f, 160, 20}, {band * 0.15f, 0.5f, 1.0f - band * 0.15f, 1.0f}, 0.0f, 0);
    const UiRect framedAt{10, 20, 60, 60}, pairAt{90, 20, 60, 60};
    UiQuad& framed = frame.ui.AddQuad(framedAt, c.face, c.radius, 1);
    framed.colourBottom = c.faceBottom;
    framed.rim = c.rimWidth;
    framed.rimColour = c.rim;
    frame.ui.AddQuad(pairAt, c.rim, c.radius, 1);
    const float w = c.rimWidth;
    UiQuad& face = frame.ui.AddQuad({pairAt.x + w, pairAt.y + w, pairAt.w - 2 * w, pairAt.h - 2 * w}, c.face,
                                    std::max(0.0f, c.radius - w), 2);
    face.colourBottom = c.faceBottom;
    renderer.Draw(frame);
    const RgbaImage img = renderer.ReadPixels();
    int worst = 0;
    for (int y = 18; y < 82; ++y)
      for (int x = 8; x < 72; ++x)
        for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(img.At(x, y)[ch] - img.At(x + 80, y)[ch]));
    // The face's gradient spans the whole quad rather than the inset face: a few levels apart.
    EXPECT_LE(worst, 12) << "rim width " << c.rimWidth << ", radius " << c.radius;
    // And the rim really shows: its band differs from the face's middle.
    const std::uint8_t* rimPixel = img.At(static_cast<int>(framedAt.x + framedAt.w * 0.5f), static_cast<int>(framedAt.y + 1));
    const std::uint8_t* facePixel = img.At(static_cast<int>(framedAt.x + framedAt.w * 0.5f), static_cast<int>(framedAt.y + 8));
    EXPECT_GT(std::abs(rimPixel[0] - facePixel[0]) + std::abs(rimPixel[2] - facePixel[2]), 10);
  }
}

// A shadowed panel is drawn with its shadow in one pass, which must leave the pixels its shadow
// quad with the panel drawn over it would: translucent faces, edges on pixel centres and off the
// pixel grid, and a shadow rounder than it is high. The one pass works its gradients out per
// pixel, where the rasteriser's interpolation of corner colours drifts by up to two levels in
// a tall gradient, and rounds once instead of twice. A shadowed quad that is no framed panel
// takes the two-quad path.
TEST(RendererDisplayTest, ShadowedPanelMatchesItsShadowQuadUnderIt) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  const glm::ivec2 size = window->DrawableSize();
  ASSERT_EQ(size, glm::ivec2(160, 120)) << "the pixel comparison assumes an unscaled window";
  struct Case {
    const char* what;
    UiRect rect;
    glm::vec4 top, bottom;
    float radius, rim, drop;
  };
  const Case cases[] = {
      {"opaque button on pixel centres",
       {10.5f, 20.5f, 55, 40},
       {0.8f, 0.2f, 0.1f, 1},
       {0.4f, 0.1f, 0.05f, 1},
       12,
       3,
       3.6f},
      {"translucent panel on whole pixels",
       {12, 30, 50, 30},
       {0.2f, 0.2f, 0.25f, 0.78f},
       {0.1f, 0.1f, 0.1f, 0.78f},
       15,
       2.2f,
       3.6f},
      {"off the pixel grid",
       {10.3f, 20.7f, 56.4f, 47.1f},
       {0.9f, 0.9f, 0.2f, 0.9f},
       {0.3f, 0.6f, 0.2f, 0.9f},
       9.5f,
       1.5f,
       2.4f},
      {"shadow rounder than it is high",
       {14, 40, 50, 7},
       {0.3f, 0.5f, 0.9f, 1},
       {0.3f, 0.5f, 0.9f, 1},
       3.5f,
       1,
       2.4f},
      {"no rim: two quads",
       {10.5f, 20, 55, 40},
       {0.8f, 0.8f, 0.8f, 0.6f},
       {0.5f, 0.5f, 0.5f, 0.6f},
       12,
       0,
       3.6f},
  };
  for (const Case& c : cases) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    // An opaque backdrop with a pattern, so translucent mistakes show.
    for (int band = 0; band < 12; ++band)
      frame.ui.AddQuad({0, band * 10.0f, 160, 10}, {band * 0.08f, 0.5f, 1.0f - band * 0.08f, 1.0f}, 0.0f, 0);
    UiShadow shadow;
    shadow.rect = {c.rect.x - 1, c.rect.y + c.drop, c.rect.w + 2, c.rect.h + c.drop};
    shadow.cornerRadius = c.radius + 2;
    shadow.colourTop = {0, 0, 0, 0.28f};
    shadow.colourBottom = {0.1f, 0, 0.2f, 0.38f};
    UiQuad& one = frame.ui.AddQuad(c.rect, c.top, c.radius, 2);
    one.colourBottom = c.bottom;
    one.rim = c.rim;
    one.rimColour = {1.0f, 0.95f, 0.9f, 0.9f};
    one.shadow = shadow;
    // The same 80 pixels to the right, as two quads.
    UiQuad& under = frame.ui.AddQuad({shadow.rect.x + 80, shadow.rect.y, shadow.rect.w, shadow.rect.h},
                                     shadow.colourTop, shadow.cornerRadius, 1);
    under.colourBottom = shadow.colourBottom;
    UiQuad& over = frame.ui.AddQuad({c.rect.x + 80, c.rect.y, c.rect.w, c.rect.h}, c.top, c.radius, 2);
    over.colourBottom = c.bottom;
    over.rim = c.rim;
    over.rimColour = one.rimColour;
    renderer.Draw(frame);
    const RgbaImage img = renderer.ReadPixels();
    int worst = 0, changed = 0;
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < 80; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          const int d = std::abs(img.At(x, y)[ch] - img.At(x + 80, y)[ch]);
          worst = std::max(worst, d);
          const int band = std::min(11, y / 10);
          const int backdrop =
              ch == 1
                  ? 128
                  : static_cast<int>(std::lround(255.0f * (ch == 0 ? band * 0.08f : 1.0f - band * 0.08f)));
          changed += std::abs(img.At(x, y)[ch] - backdrop) > 2 ? 1 : 0;
        }
    EXPECT_LE(worst, 2) << c.what;
    EXPECT_GT(changed, 1000) << c.what << ": the panel really drew";
    // The shadow shows below the panel.
    const int belowX = static_cast<int>(c.rect.x + c.rect.w * 0.5f),
              belowY = static_cast<int>(c.rect.y + c.rect.h + c.drop * 0.5f);
    const int band = std::min(11, belowY / 10);
    EXPECT_LT(img.At(belowX, belowY)[2], static_cast<int>(255.0f * (1.0f - band * 0.08f)) - 20) << c.what;
  }
}

// Square, pixel-aligned quads take the cheaper solid program; they must come out exactly as
// the shape program draws them (a hair of corner radius sends a quad down that path).
TEST(RendererDisplayTest, SquareQuadsOnWholePixelsMatchTheShapeProgram) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  const glm::ivec2 size = window->DrawableSize();
  ASSERT_EQ(size, glm::ivec2(160, 120)) << "the pixel comparison assumes an unscaled window";
  auto draw = [&](float radius) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    frame.ui.AddQuad({0, 0, 160, 120}, {0.2f, 0.4f, 0.6f, 1.0f}, 0.0f, 0);
    UiQuad& q = frame.ui.AddQuad({10, 20, 70, 50}, {0.9f, 0.1f, 0.3f, 0.6f}, radius, 1);
    q.colourBottom = {0.1f, 0.8f, 0.2f, 0.3f};
    UiQuad& cut = frame.ui.AddQuad({90, 30, 60, 40}, {1.0f, 1.0f, 0.0f, 0.8f}, radius, 1);
    cut.fill = 0.5f;  // ends on a whole pixel too
    renderer.Draw(frame);
    return renderer.ReadPixels();
  };
  const RgbaImage solid = draw(0.0f), shaped = draw(1e-4f);
  EXPECT_EQ(solid.pixels, shaped.pixels);
  EXPECT_GT(solid.At(40, 40)[0], solid.At(5, 5)[0]) << "the translucent quad really drew";
}

// An opaque quad over the whole screen (the splash's backdrop) hides everything before the UI,
// so the world is not drawn at all; a quad that lets anything through keeps it.
TEST(RendererDisplayTest, AnOpaqueFullScreenQuadLeavesTheWorldOut) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  MeshBuilder b;
  b.Box({1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
  const MeshId box = renderer.AddMesh(b.Build());
  const glm::ivec2 size = window->DrawableSize();
  struct Case {
    const char* what;
    UiRect rect;
    float bottomAlpha, radius;
    bool worldDrawn;
  };
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  const Case cases[] = {
      {"opaque and whole", {0, 0, w, h}, 1.0f, 0.0f, false},
      {"larger than the screen", {-5, -5, w + 10, h + 10}, 1.0f, 0.0f, false},
      {"translucent at the bottom", {0, 0, w, h}, 0.99f, 0.0f, true},
      {"a pixel short", {0, 0, w, h - 1}, 1.0f, 0.0f, true},
      {"rounded corners", {0, 0, w, h}, 1.0f, 4.0f, true},
  };
  for (const Case& c : cases) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    frame.draws.push_back({box, glm::translate(glm::mat4(1.0f), {0, 0, -3}), glm::vec4(1.0f)});
    UiQuad& q = frame.ui.AddQuad(c.rect, {0.1f, 0.6f, 0.2f, 1.0f}, c.radius, 0);
    q.colourBottom = {0.1f, 0.6f, 0.2f, c.bottomAlpha};
    renderer.Draw(frame);
    EXPECT_EQ(renderer.LastStats().drawCalls > 0, c.worldDrawn) << c.what;
    const std::uint8_t* centre = renderer.ReadPixels().At(size.x / 2, size.y / 2);
    EXPECT_NEAR(centre[1], 153, 3) << c.what << ": the quad is on top either way";
  }
}

// The first frame of a run is painted on the CPU and copied to the screen (DrawPainted); the
// next ones are drawn by the GPU. A player must not see the change: the two pictures of the
// same frame differ by rounding only. The splash as the game lays it out, at two window sizes,
// and a frame of every other piece the painter knows (rounded and framed panels with shadows, a cut fill,
// translucent triangles with corner colours, regular and bold text at a fractional size) over
// an opaque backdrop. The painted frame on the screen is also exactly the painter's picture,
// which catches a copy that flips or swaps channels.
TEST(RendererDisplayTest, APaintedFrameLooksLikeTheDrawnOne) {
  struct Case {
    const char* what;
    int width, height;
    bool splash;
  };
  const Case cases[] = {
      {"the splash at 1280x720", 1280, 720, true},
      {"the splash at 854x480", 854, 480, true},
      {"panels, shapes and text", 640, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whyNot;
    const std::unique_ptr<Window> window = testing::OpenTestWindow(c.width, c.height, whyNot);
    if (!window) GTEST_SKIP() << whyNot;
    Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
    const glm::ivec2 size = window->DrawableSize();
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    if (c.splash) {
      frame.ui = testing::SplashDrawList(testing::AssetsDir(), size.x, size.y,
                                         [&](std::string_view text, float sz, bool bold) {
                                           return renderer.Ui().MeasureText(text, sz, bold);
                                         });
    } else {
      UiQuad& back = frame.ui.AddQuad({0, 0, w, h}, {0.2f, 0.3f, 0.35f, 1.0f});
      back.colourBottom = {0.7f, 0.6f, 0.4f, 1.0f};
      UiQuad& panel = frame.ui.AddQuad({40.5f, 30.25f, 300, 180}, {0.3f, 0.4f, 0.5f, 0.9f}, 18.0f, 1);
      panel.colourBottom = {0.1f, 0.15f, 0.2f, 0.8f};
      panel.rim = 2.5f;
      panel.rimColour = {0.9f, 0.8f, 0.5f, 0.7f};
      // Drawn with its panel in one pass by the GPU, painted as a quad under it.
      panel.shadow.rect = {39.5f, 35.25f, 302, 180};
      panel.shadow.cornerRadius = 20.0f;
      panel.shadow.colourTop = {0, 0, 0, 0.3f};
      panel.shadow.colourBottom = {0, 0, 0, 0.45f};
      UiQuad& pill = frame.ui.AddQuad({380, 40, 200, 60}, {1.0f, 0.2f, 0.1f, 0.5f}, 30.0f, 1);
      pill.shadow.rect = {380, 44, 200, 60};
      pill.shadow.cornerRadius = 30.0f;
      pill.shadow.colourTop = pill.shadow.colourBottom = {0, 0, 0, 0.35f};
      UiQuad& bar = frame.ui.AddQuad({380.3f, 130.6f, 220, 24}, {0.2f, 0.9f, 0.3f, 1.0f}, 12.0f, 2);
      bar.fill = 0.6f;
      UiTriangles tris;
      tris.layer = 1;
      tris.vertices = {{{60, 250}, {1, 0, 0, 0.6f}},     {{300, 230}, {0, 1, 0, 0.9f}},
                       {{200, 390}, {0, 0, 1, 0.4f}},    {{300, 230}, {0, 1, 0, 0.9f}},
                       {{420, 380.5f}, {1, 1, 0, 0.7f}}, {{200, 390}, {0, 0, 1, 0.4f}}};
      frame.ui.triangles.push_back(tris);
      frame.ui.AddText("Shot placement: 87%", 60.7f, 60.3f, 23.4f, {1, 1, 1, 1}, TextAlign::Left, false, 3);
      frame.ui.AddText("BRACKWOLD", w * 0.5f + 1.6f, 300.4f, 51.0f, {0, 0, 0, 0.5f}, TextAlign::Centre, true,
                       3);
      frame.ui.AddText("BRACKWOLD", w * 0.5f, 298.8f, 51.0f, {0.95f, 0.88f, 0.7f, 1.0f}, TextAlign::Centre,
                       true, 3);
    }
    ASSERT_TRUE(UiPainter::CanPaint(frame.ui));
    ASSERT_TRUE(renderer.DrawPainted(frame));
    const RgbaImage painted = renderer.ReadPixels();
    UiPainter painter(renderer.Ui().RegularFont(), renderer.Ui().BoldFont());
    painter.Begin(size.x, size.y, glm::vec4(frame.fog.colour, 1.0f));
    painter.Paint(frame.ui);
    EXPECT_TRUE(painter.Image().pixels == painted.pixels)
        << "the screen shows the painter's picture as it is";

    renderer.Draw(frame);
    const RgbaImage drawn = renderer.ReadPixels();
    ASSERT_EQ(drawn.pixels.size(), painted.pixels.size());
    long long sum = 0;
    int worst = 0;
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i) {
      const int d = std::abs(static_cast<int>(drawn.pixels[i]) - static_cast<int>(painted.pixels[i]));
      sum += d;
      worst = std::max(worst, d);
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(drawn.pixels.size());
    std::printf("%s: mean difference %.4f, worst %d\n", c.what, mean, worst);
    // Rounding differs a level or two here and there; a misplaced edge or glyph, a lost rim
    // or a wrong blend moves whole runs of pixels by tens of levels.
    EXPECT_LT(mean, 0.2);
    EXPECT_LE(worst, 8);
  }
}

// Text drawn with its glyphs rasterised as it first needs them comes out exactly as from atlases
// rasterised whole beforehand: on a glyph page and in an atlas of its own (the title's size),
// on the first frame and on a later one that adds glyphs to atlases already uploaded.
TEST(RendererDisplayTest, GlyphsRasterisedWhenFirstDrawnLookAsBakedOnes) {
  std::string whyNot;
  const std::unique_ptr<Window> window = testing::OpenTestWindow(640, 400, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  const glm::ivec2 size = window->DrawableSize();
  const float titleSize = 84.0f, labelSize = 23.4f, smallSize = 13.0f;
  auto frame = [&](bool later) {
    RenderFrame f;
    f.camera.viewport = {0, 0, size.x, size.y};
    f.ui.AddQuad({0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}, {0.1f, 0.15f, 0.2f, 1.0f});
    f.ui.AddText("BRACKWOLD", 320.3f, 40.6f, titleSize, {0.95f, 0.88f, 0.7f, 1.0f}, TextAlign::Centre, true,
                 1);
    f.ui.AddText("Shot placement: 87%", 20.7f, 160.3f, labelSize, {1, 1, 1, 1}, TextAlign::Left, false, 1);
    f.ui.AddText("Tap to start", 20.0f, 200.0f, smallSize, {1, 1, 0.5f, 0.8f}, TextAlign::Left, false, 1);
    if (later) {
      f.ui.AddText("Jumpy Fox", 320.0f, 250.5f, titleSize, {1, 1, 1, 1}, TextAlign::Centre, true, 1);
      f.ui.AddText("Quietly, zebra! x3 \xC3\xA9", 20.2f, 350.0f, labelSize, {0.8f, 1, 0.8f, 1},
                   TextAlign::Left, false, 1);
      f.ui.AddText("0123456789 wind NE", 400.0f, 200.0f, smallSize, {1, 1, 1, 1}, TextAlign::Left, false, 1);
    }
    return f;
  };
  auto draw = [&](const UiFonts& fonts) {
    Renderer renderer(fonts);
    std::vector<RgbaImage> shots;
    for (bool later : {false, true}) {
      renderer.Draw(frame(later));
      shots.push_back(renderer.ReadPixels());
    }
    return shots;
  };
  const std::vector<RgbaImage> lazy = draw(UiFonts::FromAssets(testing::AssetsDir()));
  UiFonts baked = UiFonts::FromAssets(testing::AssetsDir()).Loaded();
  for (Font* font : {baked.regular.get(), baked.bold.get()})
    for (float s : {titleSize, labelSize, smallSize}) font->Atlas(s);
  const std::vector<RgbaImage> whole = draw(baked);
  for (std::size_t i = 0; i < lazy.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "the first frame" : "the later frame");
    ASSERT_EQ(lazy[i].pixels.size(), whole[i].pixels.size());
    EXPECT_TRUE(lazy[i].pixels == whole[i].pixels);
  }
  // The text really drew, and the later frame's too.
  int lit = 0;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) lit += lazy[0].At(x, y)[0] != lazy[0].At(0, 0)[0];
  EXPECT_GT(lit, 2000);
  EXPECT_FALSE(lazy[0].pixels == lazy[1].pixels);
}

// Frames the painter cannot stand in for are left to Draw, with nothing drawn: the world shows
// (no opaque quad over the whole screen), an image quad, a backdrop canvas under the world, a
// viewport away from the window's origin.
TEST(RendererDisplayTest, FramesThatCannotBePaintedAreLeftToDraw) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  const glm::ivec2 size = window->DrawableSize();
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  const RgbaImage image{1, 1, {255, 255, 255, 255}};
  const UiImageId picture = renderer.Ui().AddImage(image);
  struct Case {
    const char* what;
    bool paintable;
    void (*change)(RenderFrame&, float, float, UiImageId);
  };
  const Case cases[] = {
      {"the splash's kind of frame", true, [](RenderFrame&, float, float, UiImageId) {}},
      {"the world shows", false,
       [](RenderFrame& f, float, float, UiImageId) { f.ui.quads[0].colourBottom.a = 0.5f; }},
      {"an image quad", false,
       [](RenderFrame& f, float, float, UiImageId id) {
         f.ui.AddQuad({2, 2, 8, 8}, glm::vec4(1.0f)).image = id;
       }},
      {"a backdrop canvas", false,
       [](RenderFrame& f, float w, float h, UiImageId) {
         f.underlay.AddQuad({0, 0, w, h}, glm::vec4(1.0f));
       }},
      {"a viewport off the origin", false,
       [](RenderFrame& f, float, float, UiImageId) { f.camera.viewport.x = 4; }},
  };
  for (const Case& c : cases) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    frame.ui.AddQuad({0, 0, w, h}, {0.1f, 0.2f, 0.3f, 1.0f});
    frame.ui.AddText("Hi", 4, 4, 14, glm::vec4(1.0f));
    c.change(frame, w, h, picture);
    EXPECT_EQ(renderer.DrawPainted(frame), c.paintable) << c.what;
  }
}

// Copies of a small mesh in an instance set, and particles, are baked into one buffer on the
// CPU; they must draw what the GPU's instancing draws for the same copies (frame.draws of one
// mesh are drawn instanced), grass's fade towards its copy's root included. The particles are
// drawn first with fewer copies, then all, then moved, as falling snow changes from frame to
// frame.
TEST(RendererDisplayTest, BakedCopiesDrawAsInstancedCopiesDo) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  // Meshes with too many indices for the frame's merged small draws, so the reference frame's
  // groups really are drawn instanced.
  MeshBuilder b;
  b.Ellipsoid({0.5f, 1.0f, 0.3f}, 12, 8, {0.8f, 0.5f, 0.2f});
  const MeshData boxData = b.Build();
  ASSERT_GT(boxData.indices.size(), 400u);
  const MeshId box = renderer.AddMesh(boxData);
  MeshBuilder slab;
  slab.Ellipsoid({1.2f, 0.15f, 0.7f}, 12, 8, {0.2f, 0.4f, 0.9f});
  const MeshId flat = renderer.AddMesh(slab.Build());
  const glm::ivec2 size = window->DrawableSize();
  auto copiesAt = [](float dx) {
    std::vector<Instance> out;
    for (int i = 0; i < 5; ++i) {
      glm::mat4 m = glm::translate(
          glm::mat4(1.0f), {dx + (static_cast<float>(i) - 2.0f) * 1.6f, -1.0f + 0.3f * static_cast<float>(i),
                            -7.0f - static_cast<float>(i)});
      m = glm::rotate(m, 0.5f + static_cast<float>(i),
                      glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f * static_cast<float>(i))));
      m = glm::scale(m, glm::vec3(1.0f + 0.2f * static_cast<float>(i)));
      out.push_back(
          {m, {0.6f + 0.1f * static_cast<float>(i), 0.9f, 1.0f - 0.15f * static_cast<float>(i), 1.0f}});
    }
    // A grass-like copy near the end of its fade distance: shrunk towards its root.
    out.push_back({glm::translate(glm::mat4(1.0f), {dx + 0.5f, 0.5f, -7.5f}), {1.0f, 1.0f, 1.0f, 9.0f}});
    return out;
  };
  const std::vector<Instance> copies = copiesAt(0.0f);
  // A second shape in the same cells, as grass tufts of three shapes share them.
  std::vector<Instance> slabs;
  for (const Instance& c : copiesAt(0.8f))
    slabs.push_back({glm::translate(c.model, {0.0f, 1.8f, 0.4f}), c.tint});
  auto frameWith = [&](auto&& fill) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    frame.light.direction = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f));
    frame.fog.start = 6.0f;  // fog reached by the far copies, so positions matter per vertex
    frame.fog.end = 30.0f;
    fill(frame);
    renderer.Draw(frame);
    return renderer.ReadPixels();
  };
  const RgbaImage instanced = frameWith([&](RenderFrame& f) {
    for (const Instance& c : copies) f.draws.push_back({box, c.model, c.tint});
    for (const Instance& c : slabs) f.draws.push_back({flat, c.model, c.tint});
  });
  const Renderer::InstanceGroup groups[] = {{box, copies}, {flat, slabs}};
  const InstanceSetId set = renderer.AddInstanceSet(groups, 4.0f);
  const RgbaImage baked = frameWith([&](RenderFrame& f) { f.batches.push_back({set, 0.0f, 0.0f}); });
  const int sky = 2;  // the dome and the sun
  EXPECT_EQ(renderer.LastStats().drawCalls, renderer.LastStats().chunksDrawn + sky)
      << "one call a cell, not one a shape";
  const std::vector<Instance> two(copies.begin(), copies.begin() + 2);
  frameWith([&](RenderFrame& f) {
    f.particles.push_back({box, two});
    f.particles.push_back({flat, two});
  });
  const RgbaImage particles = frameWith([&](RenderFrame& f) {
    f.particles.push_back({box, copies});
    f.particles.push_back({flat, slabs});
  });
  frameWith([&](RenderFrame& f) {
    f.particles.push_back({box, copiesAt(-3.0f)});
    f.particles.push_back({flat, slabs});
  });
  const RgbaImage moved = frameWith([&](RenderFrame& f) {
    f.particles.push_back({box, copies});
    f.particles.push_back({flat, slabs});
  });

  const RgbaImage empty = frameWith([](RenderFrame&) {});
  int covered = 0;
  for (std::size_t i = 0; i < empty.pixels.size(); i += 4) covered += empty.pixels[i] != instanced.pixels[i];
  ASSERT_GT(covered, size.x * size.y / 20) << "the copies really drew";
  auto worst = [&](const RgbaImage& img) {
    int w = 0;
    for (std::size_t i = 0; i < img.pixels.size(); ++i)
      w = std::max(w, std::abs(img.pixels[i] - instanced.pixels[i]));
    return w;
  };
  // Float sums in another order: a level of rounding at most, never a shape or a shade.
  EXPECT_LE(worst(baked), 2) << "instance set";
  EXPECT_LE(worst(particles), 2) << "particles after a frame with fewer copies";
  EXPECT_LE(worst(moved), 2) << "particles after a frame of other copies";
}

// Single draws of small meshes (far terrain tiles, props) are baked together into one call a
// frame; they must land as the same boxes drawn as one big mesh would.
TEST(RendererDisplayTest, SmallSingleDrawsMergedIntoOneCallDrawTheSame) {
  std::string whyNot;
  const std::unique_ptr<Window> window = OpenTestWindow(whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  const glm::ivec2 size = window->DrawableSize();
  MeshBuilder one;
  one.Box({0.8f, 0.8f, 0.8f}, {0.3f, 0.7f, 0.4f});
  const MeshData boxData = one.Build();
  const MeshId small = renderer.AddMesh(boxData);
  MeshBuilder other;
  other.Box({0.4f, 1.2f, 0.4f}, {0.9f, 0.3f, 0.3f});
  const MeshData postData = other.Build();
  const MeshId post = renderer.AddMesh(postData);
  MeshBuilder all;
  std::vector<MeshDraw> draws;
  for (int i = 0; i < 14; ++i) {
    const glm::mat4 m =
        glm::rotate(glm::translate(glm::mat4(1.0f),
                                   {static_cast<float>(i % 7) - 3.0f, static_cast<float>(i / 7) * 1.5f - 1.0f,
                                    -6.0f - 0.5f * static_cast<float>(i % 3)}),
                    0.4f * static_cast<float>(i), glm::vec3(0.3f, 1.0f, 0.2f));
    const bool isPost = i % 3 == 0;
    draws.push_back({isPost ? post : small, m, glm::vec4(1.0f)});
    all.Merge(isPost ? postData : boxData, m);
  }
  const MeshData allData = all.Build();
  ASSERT_GT(allData.indices.size(), 400u) << "the whole is drawn as one plain draw";
  const MeshId whole = renderer.AddMesh(allData);
  auto frameWith = [&](const std::vector<MeshDraw>& d) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    frame.light.direction = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f));
    frame.draws = d;
    renderer.Draw(frame);
    return renderer.ReadPixels();
  };
  const RgbaImage reference = frameWith({{whole, glm::mat4(1.0f), glm::vec4(1.0f)}});
  const RgbaImage merged = frameWith(draws);
  EXPECT_EQ(renderer.LastStats().drawCalls, 1 + 2) << "one call for the fourteen, and the sky's two";
  const RgbaImage empty = frameWith({});
  int covered = 0, worst = 0;
  for (std::size_t i = 0; i < reference.pixels.size(); ++i) {
    covered += i % 4 == 0 && empty.pixels[i] != reference.pixels[i];
    worst = std::max(worst, std::abs(reference.pixels[i] - merged.pixels[i]));
  }
  ASSERT_GT(covered, size.x * size.y / 20) << "the boxes really drew";
  EXPECT_LE(worst, 2);
}

// A near and a far set of the same trees, each in one big cell, hand over per copy in the world
// shader: a copy whose root is nearer than the switch shows its near shape only (red, left of
// its root), one at or past it its far shape only (blue, right of its root), whatever the cell.
TEST(RendererDisplayTest, NearAndFarSetsHandOverPerCopy) {
  std::string whyNot;
  const std::unique_ptr<Window> window = testing::OpenTestWindow(320, 240, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  Renderer renderer(UiFonts::FromAssets(testing::AssetsDir()));
  const glm::ivec2 size = window->DrawableSize();
  MeshBuilder nearShape, farShape;
  nearShape.Box({2.0f, 4.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, glm::translate(glm::mat4(1.0f), {-1.0f, 2.0f, 0.0f}));
  farShape.Box({2.0f, 4.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, glm::translate(glm::mat4(1.0f), {1.0f, 2.0f, 0.0f}));
  const MeshId nearMesh = renderer.AddMesh(nearShape.Build());
  const MeshId farMesh = renderer.AddMesh(farShape.Build());
  const float distances[] = {30.0f, 34.0f, 34.9f, 35.1f, 36.0f, 40.0f};
  std::vector<Instance> trees;
  for (int i = 0; i < 6; ++i) {
    const float x = -15.0f + 6.0f * static_cast<float>(i), d = distances[i];
    trees.push_back(
        {glm::translate(glm::mat4(1.0f), {x, -2.0f, -std::sqrt(d * d - x * x - 4.0f)}), glm::vec4(1.0f)});
  }
  const InstanceSetId nearSet = renderer.AddInstanceSet(nearMesh, trees, 200.0f);
  const InstanceSetId farSet = renderer.AddInstanceSet(farMesh, trees, 200.0f);
  RenderFrame frame;
  frame.camera.viewport = {0, 0, size.x, size.y};
  frame.fog.start = 500.0f;
  frame.fog.end = 900.0f;
  frame.batches.push_back({nearSet, 35.0f, 0.0f, true});
  frame.batches.push_back({farSet, 0.0f, 35.0f, true});
  renderer.Draw(frame);
  const RgbaImage img = renderer.ReadPixels();
  const glm::mat4 viewProj = ProjectionMatrix(frame.camera) * ViewMatrix(frame.camera);
  auto pixelAt = [&](const glm::vec3& p) {
    const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
    const int px = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(size.x));
    const int py = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(size.y));
    const std::uint8_t* c = &img.pixels[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size.x) +
                                         static_cast<std::size_t>(px)) *
                                        4];
    return glm::ivec3(c[0], c[1], c[2]);
  };
  auto isRed = [](glm::ivec3 c) { return c.r > 40 && c.g < 10 && c.b < 10; };
  auto isBlue = [](glm::ivec3 c) { return c.b > 40 && c.r < 10 && c.g < 10; };
  for (std::size_t i = 0; i < trees.size(); ++i) {
    const glm::vec3 root(trees[i].model[3]);
    const bool nearTree = distances[i] < 35.0f;
    const glm::ivec3 left = pixelAt(root + glm::vec3(-1.0f, 2.0f, 0.0f));
    const glm::ivec3 right = pixelAt(root + glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(isRed(left), nearTree) << distances[i] << " m: near shape " << left.r << "," << left.g << ","
                                     << left.b;
    EXPECT_EQ(isBlue(right), !nearTree)
        << distances[i] << " m: far shape " << right.r << "," << right.g << "," << right.b;
  }
}

// Texts of every size and weight share glyph pages, so texts that do not overlap take one call;
// each must come out exactly as it does when its atlas is the first on a fresh page, however
// many other sizes (several pages, and an atlas too big for a page) were placed before it.
TEST(RendererDisplayTest, TextsOfAllSizesShareOneCallAndDrawTheSameWherePlaced) {
  std::string whyNot;
  const std::unique_ptr<Window> window = testing::OpenTestWindow(320, 240, whyNot);
  if (!window) GTEST_SKIP() << whyNot;
  const glm::ivec2 size = window->DrawableSize();
  struct Line {
    float size;
    bool bold;
  };
  const Line lines[] = {{14, false}, {22, true}, {26, false}, {32, true}, {40, false}, {18, true}};
  auto draw = [&](Renderer& renderer) {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    frame.ui.AddQuad({0, 0, 320, 240}, {0.1f, 0.2f, 0.3f, 1.0f}, 0.0f, 0);
    float y = 2.0f;
    for (const Line& l : lines) {
      UiText t;
      t.text = "Hits 0 / Rounds 4";
      t.x = 4.0f;
      t.y = y;
      t.size = l.size;
      t.bold = l.bold;
      t.layer = 1;
      frame.ui.texts.push_back(t);
      y += l.size * 1.25f;
    }
    renderer.Draw(frame);
    return renderer.ReadPixels();
  };
  Renderer fresh(UiFonts::FromAssets(testing::AssetsDir()));
  const RgbaImage first = draw(fresh);
  EXPECT_EQ(fresh.Ui().lastCallCount(), 2u) << "the backdrop, then every text in one call";

  Renderer busy(UiFonts::FromAssets(testing::AssetsDir()));
  {
    RenderFrame frame;
    frame.camera.viewport = {0, 0, size.x, size.y};
    for (int px = 6; px <= 48; px += 3)
      for (bool bold : {false, true}) {
        UiText t;
        t.text = "x";
        t.size = static_cast<float>(px);
        t.bold = bold;
        frame.ui.texts.push_back(t);
      }
    UiText big;
    big.text = "x";
    big.size = 120.0f;
    frame.ui.texts.push_back(big);
    busy.Draw(frame);
  }
  const RgbaImage later = draw(busy);
  int inked = 0, worst = 0;
  for (std::size_t i = 0; i < first.pixels.size(); ++i) {
    inked += i % 4 == 0 && first.pixels[i] > 128;
    worst = std::max(worst, std::abs(first.pixels[i] - later.pixels[i]));
  }
  ASSERT_GT(inked, 2000) << "the texts really drew";
  EXPECT_EQ(worst, 0);
}

TEST(ImageTest, CheckedAccessAndPngErrors) {
  RgbaImage img{2, 2, std::vector<std::uint8_t>(16, 9)};
  EXPECT_EQ(img.At(1, 1)[0], 9);
  EXPECT_THROW(img.At(2, 0), std::out_of_range);
  EXPECT_THROW(img.At(0, -1), std::out_of_range);
  RgbaImage broken{4, 4, std::vector<std::uint8_t>(3)};
  EXPECT_THROW(WritePng("/tmp/never.png", broken), std::runtime_error);
  EXPECT_THROW(WritePng("/nonexistent-dir/x.png", img), std::runtime_error);
}

}  // namespace
}  // namespace bw::render
