// Scenario commands of the menu, for scripted runs of the share control:
//   expect chooser "TITLE" [COUNT]   a share chooser with that title has been opened (exactly
//                                    COUNT times when COUNT is given)
//   expect intent-extra NAME "TEXT"  the intent shared by the last chooser carries the text
//                                    extra NAME (the Android constant's value, such as
//                                    "android.intent.extra.SUBJECT") with TEXT
// Depends on: the scenario runner, the Android bridge's share chooser.
#pragma once

namespace bw {

class ScenarioRunner;

void AddMenuScenarioCommands(ScenarioRunner& runner);

}  // namespace bw
