// Screenshots: the scenario commands of windowed scripted runs that look at the drawn frame.
// `screenshot NAME` writes DIR/NAME.png; `expect drawn PATH` checks that the button or image at
// PATH shows its colour inside the rectangle the layout gave it, in the frame as drawn now.
// Depends on: GameView, the scenario runner, render Image (PNG writing), ui Button and Image.
#pragma once

#include <filesystem>
#include <functional>

namespace bw {

class GameView;
class ScenarioRunner;

// `draw` draws the current state into the view (the scene with its overlays), not yet shown.
void AddScreenshotCommands(ScenarioRunner& runner, GameView& view, std::function<void()> draw,
                           std::filesystem::path dir);

}  // namespace bw
