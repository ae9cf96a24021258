// The start panel's briefing. Depends on: Engine (settings), Guard, TypeRegistry, Label,
// progress keys, Animals, timecontrol.
#include "hunt/HuntBriefing.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "hunt/Animals.h"
#include "hunt/timecontrol.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "progress/ProgressKeys.h"

namespace bw {

// Fills the start panel's labels by polling: each update tries again until the animal roster
// exists, then the text is final and later updates return at once. The level and time lines are
// written on every try because they do not need the roster. The animal line comes last, built by
// stripping object names to kinds, counting them and choosing a plural.
void HuntBriefing::Register(TypeRegistry& r) {
  r.Add<HuntBriefing>("HuntBriefing")
      .Field("title", &HuntBriefing::title)
      .Field("animalsText", &HuntBriefing::animalsText)
      .Field("timeText", &HuntBriefing::timeText)
      .Field("badge", &HuntBriefing::badge)
      .Field("timer", &HuntBriefing::timer);
}

namespace {

// "Stag03" becomes "stag", and a name made only of digits, such as "07", becomes "animal". Digits
// elsewhere in the name stay.
std::string Kind(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  std::string k = name.substr(0, end);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k.empty() ? "animal" : k;
}

// Expects the lower-case kind that Kind returns. A new animal with an irregular plural needs its
// own case here, or it just gets an "s".
std::string Plural(const std::string& kind, int n) {
  if (n == 1 || kind == "deer" || kind == "moose") return kind;
  if (kind == "wolf") return "wolves";
  if (kind == "fox") return "foxes";
  return kind + "s";
}

}  // namespace

std::string HuntBriefing::DescribeAnimals(const std::vector<std::string>& names) {
  // A list rather than a map, to keep the order of first appearance: Stag01, Boar1, Stag02 gives
  // stag 2, boar 1.
  std::vector<std::pair<std::string, int>> kinds;
  for (const std::string& n : names) {
    const std::string k = Kind(n);
    bool found = false;
    for (auto& [kind, count] : kinds)
      if (kind == k) {
        ++count;
        found = true;
      }
    if (!found) kinds.emplace_back(k, 1);
  }
  std::string out;
  for (const auto& [kind, count] : kinds) {
    if (!out.empty()) out += ", ";
    out += std::to_string(count) + " " + Plural(kind, count);
  }
  return out;
}

std::string HuntBriefing::FormatClock(float seconds) {
  // 224.2 s rounds up to 225 and prints "3:45"; zero, negative and NaN input all give "0:00".
  // Minutes are not split into hours, so 3600 s prints "60:00".
  const long s = seconds > 0 ? static_cast<long>(std::ceil(seconds)) : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

void HuntBriefing::OnUpdate() {
  if (written_) return;
  Guard("HuntBriefing.OnUpdate", [&] {
    const int32_t level = Settings().GetInt(progress::kLevelNumber);
    const std::string levelName = "Level " + std::to_string(level);
    if (Label* t = title.get()) t->text = levelName;
    if (Label* b = badge.get()) b->text = levelName;
    if (Label* t = timeText.get(); t && timer.alive()) {
      // The timer has not started yet: work out what its clock will count from.
      timecontrol& clock = *timer;
      const float allowance = timecontrol::AllowanceFor(level, clock.timeofEach);
      // Without a time bar the clock is reckoned as full.
      const float fill = clock.timeBar.alive() ? clock.timeBar->fillAmount() : 1.0f;
      t->text = "Time allowed: " + FormatClock(timecontrol::TimeUntilEmpty(allowance, fill));
    }
    // The roster registers itself when its level is switched on; until then try again.
    if (!Animals::instance.alive()) return;
    std::vector<std::string> names;
    for (const ObjectRef& animal : Animals::instance->TotalAnimals)
      if (SceneObject* o = animal.get()) names.push_back(o->name());
    if (Label* a = animalsText.get()) a->text = "Hunt " + DescribeAnimals(names);
    // Set last, so a step that fails above leaves the briefing to be tried again on the next
    // update.
    written_ = true;
  });
}

}  // namespace bw
