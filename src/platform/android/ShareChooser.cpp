// ShareChooser: the chooser's state, its targets and what each target does.
// Depends on ShareChooser.h, Clipboard.h, MailtoLink.h and IntentNames.h.
#include "platform/android/ShareChooser.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/android/Clipboard.h"
#include "platform/android/IntentNames.h"
#include "platform/android/MailtoLink.h"

namespace bw::android {

namespace {

// Keeps the one open chooser, the host's callbacks and a record of past shares in a single
// mutex-guarded state. OpenShareChooser records a share and offers it to the system sheet; if that
// declines, the share becomes current until Pick or Dismiss closes it. Each of these changes the
// state under the lock, copies out the callbacks it needs, and calls them after unlocking, since
// the mutex is not recursive and a callback that re-entered would otherwise lock it twice.
struct ChooserState {
  std::mutex mutex;
  ChooserListener listener;
  UrlOpener urlOpener;
  SystemSheet systemSheet;
  std::optional<ChooserRecord> current;
  std::optional<ChooserRecord> lastShared;
  std::vector<std::string> openedTitles;
  std::optional<std::string> lastClipboardText;
  std::optional<std::string> lastEmailUrl;
};

ChooserState& State() {
  static ChooserState state;
  return state;
}

// Listeners and openers run outside the lock, so they may call back into the chooser.
void Notify(const ChooserListener& listener, const std::optional<ChooserRecord>& open) {
  if (listener) listener(open);
}

}  // namespace

std::optional<std::string> ChooserRecord::Extra(std::string_view name) const {
  // The first extra with the name wins; an absent name gives nothing, which differs from an extra
  // holding empty text.
  for (const auto& [key, value] : extras) {
    if (key == name) return value;
  }
  return std::nullopt;
}

void ShareChooser::SetListener(ChooserListener listener) {
  // A Pick or open that has already copied the old listener still calls that one.
  std::lock_guard lock(State().mutex);
  State().listener = std::move(listener);
}

void ShareChooser::SetUrlOpener(UrlOpener opener) {
  std::lock_guard lock(State().mutex);
  State().urlOpener = std::move(opener);
}

void ShareChooser::SetSystemSheet(SystemSheet sheet) {
  std::lock_guard lock(State().mutex);
  State().systemSheet = std::move(sheet);
}

std::optional<ChooserRecord> ShareChooser::Current() {
  std::lock_guard lock(State().mutex);
  return State().current;
}

void ShareChooser::Pick(std::string_view target) {
  auto& state = State();
  ChooserRecord chosen;
  ChooserListener listener;
  UrlOpener opener;
  std::string text;
  std::string url;
  {
    std::lock_guard lock(state.mutex);
    // Both checks come before any change, so a failed pick leaves the chooser open and the records
    // untouched.
    if (!state.current) throw std::logic_error("share: no chooser is open to pick '" + std::string(target) + "' from");
    const auto& targets = state.current->targets;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
      throw std::invalid_argument("share: the chooser does not offer '" + std::string(target) + "'");
    }
    chosen = std::move(*state.current);
    // Moving out of the optional's value does not empty it; without this reset a hollow chooser
    // would still count as open. The targets reference above is dead from here on.
    state.current.reset();
    listener = state.listener;
    // A share without a text extra is treated as empty text, so picking a target still works.
    text = chosen.Extra(intent::kExtraText).value_or("");
    if (target == kCopyTarget) {
      state.lastClipboardText = text;
    } else {
      // This branch means e-mail, because OpenShareChooser offers no target besides the two
      // constants. Subject "Hi" and text "a b" give "mailto:?subject=Hi&body=a%20b".
      url = MailtoLink(chosen.Extra(intent::kExtraSubject).value_or(""), text);
      state.lastEmailUrl = url;
      opener = state.urlOpener;
    }
  }
  if (target == kCopyTarget) {
    CopyToSystemClipboard(text);  // headless: recorded above, nothing else to do
  } else if (opener) {
    opener(url);
  }
  // The state was closed above, before any callback ran, so a listener may query the chooser or
  // open another.
  Notify(listener, std::nullopt);
}

void ShareChooser::Dismiss() {
  ChooserListener listener;
  {
    std::lock_guard lock(State().mutex);
    // Dismissing with nothing open is harmless and does not notify the listener.
    if (!State().current) return;
    State().current.reset();
    listener = State().listener;
  }
  Notify(listener, std::nullopt);
}

std::size_t ShareChooser::OpenedCount(std::string_view title) {
  std::lock_guard lock(State().mutex);
  const auto& titles = State().openedTitles;
  // Titles match exactly and repeats count: opening "Score" twice gives 2, including opens the
  // system sheet took.
  return static_cast<std::size_t>(std::count(titles.begin(), titles.end(), title));
}

std::optional<std::string> ShareChooser::LastSharedExtra(std::string_view name) {
  std::lock_guard lock(State().mutex);
  // Nothing is returned both before the first share and when the last share lacks the extra.
  // Closing the chooser does not clear lastShared.
  if (!State().lastShared) return std::nullopt;
  return State().lastShared->Extra(name);
}

std::optional<std::string> ShareChooser::LastClipboardText() {
  std::lock_guard lock(State().mutex);
  return State().lastClipboardText;
}

std::optional<std::string> ShareChooser::LastEmailUrl() {
  std::lock_guard lock(State().mutex);
  return State().lastEmailUrl;
}

void ShareChooser::ResetForTesting() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // The listener is dropped without being told that an open chooser has closed.
  state.listener = nullptr;
  state.urlOpener = nullptr;
  state.systemSheet = nullptr;
  state.current.reset();
  state.lastShared.reset();
  state.openedTitles.clear();
  state.lastClipboardText.reset();
  state.lastEmailUrl.reset();
}

namespace detail {

// The targets are filled in before the record is copied, so the stored share, the system sheet and
// the listener all see the same list. The type must equal "text/plain" exactly; "text/html" gets
// no targets, and Pick then refuses every name.
void OpenShareChooser(ChooserRecord record) {
  // Both desktop targets take plain text; other types get an empty chooser, as a phone with
  // no app for them would show.
  if (record.type == "text/plain") record.targets = {ShareChooser::kCopyTarget, ShareChooser::kEmailTarget};
  ChooserListener listener;
  SystemSheet sheet;
  {
    std::lock_guard lock(State().mutex);
    auto& state = State();
    state.openedTitles.push_back(record.title);
    // Copied, not moved, because the sheet, the current chooser and the listener still need the
    // record.
    state.lastShared = record;
    sheet = state.systemSheet;
  }
  // The system sheet runs outside the lock, like listeners and openers.
  if (sheet && sheet(record)) return;
  {
    std::lock_guard lock(State().mutex);
    auto& state = State();
    state.current = record;  // a new chooser replaces one still open
    // Read in this second locked block, so a listener set while the sheet was running is the one
    // notified.
    listener = state.listener;
  }
  Notify(listener, record);
}

}  // namespace detail

}  // namespace bw::android
