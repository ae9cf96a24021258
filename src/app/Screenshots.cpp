// Screenshots: `screenshot` and `expect drawn`. Depends on: GameView, ScenarioRunner, ui.
#include "app/Screenshots.h"

#include <algorithm>
#include <cstdio>

#include "app/GameView.h"
#include "platform/engine/Engine.h"
#include "platform/render/Image.h"
#include "platform/script/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace bw {

// Registers two commands that share one helper, which draws a new frame for each call, so both
// judge the state at the moment the command runs and not an earlier picture. The commands keep
// `view` by reference, so it must outlive them, while `draw` and `dir` are copied in.
void AddScreenshotCommands(ScenarioRunner& runner, GameView& view, std::function<void()> draw, std::filesystem::path dir) {
  // Draws, reads the frame back and shows it, so the window keeps up with the run.
  auto capture = [&view, draw] {
    draw();
    render::RgbaImage image = view.Capture();
    view.Present();
    return image;
  };
  runner.AddCommand("screenshot", [capture, dir](ScenarioRunner&, const std::vector<Token>& args) {
    if (args.size() != 1) throw ScenarioError("screenshot needs one NAME");
    const render::RgbaImage image = capture();
    std::filesystem::create_directories(dir);
    render::WritePng((dir / (args[0].text + ".png")).string(), image);
  });
  runner.AddCommand("expect drawn", [capture, &view](ScenarioRunner& r, const std::vector<Token>& args) {
    if (args.size() != 1) throw ScenarioError("expect drawn needs one PATH");
    SceneObject* o = r.engine().FindObject(args[0].text);
    if (!o) throw ExpectationFailed("no object " + args[0].text);
    const render::RgbaImage image = capture();
    // Fetched after capture(), so that the rectangle and the pixels come from the same draw.
    const render::UiLayout& layout = view.lastLayout();
    const render::UiElement* e = layout.Find(o);
    if (!e) throw ExpectationFailed("not laid out (inactive or outside a canvas)");
    Vec3 want;
    // Button is tried first, so an object with both components is judged by the button's colour.
    if (auto* b = o->GetComponent<Button>()) want = !b->interactable ? b->disabledColor : b->color;
    else if (auto* i = o->GetComponent<Image>()) want = i->color;
    else throw ExpectationFailed("neither a button nor an image");
    // Left of centre at mid height: inside the face, clear of a centred label.
    const render::UiRect sr = render::ToScreen(e->rect, layout.height());
    // The inset is 8% of the width but at least 6 pixels: 16 for a face 200 wide, 6 for one 50
    // wide.
    const int x = static_cast<int>(sr.x + std::max(6.0f, sr.w * 0.08f)), y = static_cast<int>(sr.y + sr.h * 0.5f);
    const std::uint8_t* px = image.At(x, y);
    const Vec3 got(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f);
    // Straight-line distance in RGB, with channels from 0 to 1. Being 0.06 off in all three
    // channels gives about 0.104 and passes; 0.07 off gives about 0.121 and fails.
    if (glm::length(got - want) > 0.12f) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f) at %d,%d, wanted about (%.2f %.2f %.2f)", got.r, got.g, got.b, x, y, want.r,
                    want.g, want.b);
      throw ExpectationFailed(buf);
    }
  });
}

}  // namespace bw
