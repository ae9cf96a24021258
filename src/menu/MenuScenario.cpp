// The menu's scenario commands. Depends on: platform/script, platform/android.
#include "menu/MenuScenario.h"

#include <string>
#include <vector>

#include "platform/android/ShareChooser.h"
#include "platform/script/ScenarioRunner.h"

namespace bw {

// Adds two checks on what ShareChooser has recorded; a badly written command throws ScenarioError,
// an unmet expectation throws ExpectationFailed with what was found.
void AddMenuScenarioCommands(ScenarioRunner& runner) {
  runner.AddCommand("expect chooser", [](ScenarioRunner&, const std::vector<Token>& a) {
    if (a.empty() || a.size() > 2 || !a[0].quoted) throw ScenarioError("usage: expect chooser \"TITLE\" [COUNT]");
    const size_t seen = android::ShareChooser::OpenedCount(a[0].text);
    if (a.size() == 2) {
      const int32_t want = ScenarioRunner::ParseInt(a[1]);
      // Must precede the cast below, which would turn -1 into a huge count. A COUNT of 0 is valid
      // and asserts that no such chooser was opened.
      if (want < 0) throw ScenarioError("a chooser count cannot be negative");
      if (seen != static_cast<size_t>(want)) throw ExpectationFailed(std::to_string(seen) + " opened");
    } else if (seen == 0) {
      throw ExpectationFailed("none opened");
    }
  });
  runner.AddCommand("expect intent-extra", [](ScenarioRunner&, const std::vector<Token>& a) {
    if (a.size() != 2 || !a[1].quoted) throw ScenarioError("usage: expect intent-extra NAME \"TEXT\"");
    const auto seen = android::ShareChooser::LastSharedExtra(a[0].text);
    // Tells a missing extra from one with the wrong text, and has to come before `seen` is
    // dereferenced.
    if (!seen) throw ExpectationFailed("no such extra");
    if (*seen != a[1].text) throw ExpectationFailed("\"" + *seen + "\"");
  });
}

}  // namespace bw
