// The kit's scenario commands: shoot, kill, damage and zoom (see docs/scenarios.md).
// Depends on: the scenario runner.
#pragma once

namespace bw {

class ScenarioRunner;

void AddKitScenarioCommands(ScenarioRunner& runner);

}  // namespace bw
