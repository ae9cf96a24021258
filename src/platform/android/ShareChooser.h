// ShareChooser: the in-game stand-in for Android's share sheet. When the game starts a chooser
// intent on the player activity, the bridge records it here (title, and the wrapped intent's
// action, type and text extras) and tells the listener, so the UI can draw it. The chooser
// offers the targets that accept the intent's type; for "text/plain" they are
// "Copy to clipboard" (the SDL clipboard; recorded only when SDL video is not running) and
// "E-mail" (a mailto: address handed to the URL opener the host sets, never to a shell).
// Where the device has its own share sheet (a phone's browser), the host hands the share to it
// instead: the open is recorded as usual, but no in-game chooser is shown.
// All functions are for the main thread. Depends on the standard library; SDL2 in the .cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bw::android {

struct ChooserRecord {
  std::string title;
  std::string action;  // of the wrapped intent, e.g. "android.intent.action.SEND"
  std::string type;    // e.g. "text/plain"
  std::vector<std::pair<std::string, std::string>> extras;  // text extras, in order
  std::vector<std::string> targets;                         // what the chooser offers

  std::optional<std::string> Extra(std::string_view name) const;
};

// Called with the record when a chooser opens and with nothing when it closes.
using ChooserListener = std::function<void(const std::optional<ChooserRecord>& open)>;
using UrlOpener = std::function<void(const std::string& url)>;
// Offered every share first; returns true when the system's own sheet took it.
using SystemSheet = std::function<bool(const ChooserRecord& share)>;

class ShareChooser {
 public:
  static constexpr const char* kCopyTarget = "Copy to clipboard";
  static constexpr const char* kEmailTarget = "E-mail";

  static void SetListener(ChooserListener listener);
  static void SetUrlOpener(UrlOpener opener);
  static void SetSystemSheet(SystemSheet sheet);

  // The chooser on screen, if any.
  static std::optional<ChooserRecord> Current();
  // The player picks a target: it acts on the intent and the chooser closes. Throws
  // std::logic_error when no chooser is open and std::invalid_argument for a target the
  // chooser does not offer.
  static void Pick(std::string_view target);
  // The player backs out without sharing.
  static void Dismiss();

  // For scripted runs.
  static std::size_t OpenedCount(std::string_view title);
  // An extra of the intent wrapped by the last chooser opened.
  static std::optional<std::string> LastSharedExtra(std::string_view name);
  static std::optional<std::string> LastClipboardText();
  static std::optional<std::string> LastEmailUrl();

  // Closes any chooser and forgets records, listener, URL opener and system sheet.
  static void ResetForTesting();
};

namespace detail {
// Opens a chooser for the record; called by the player activity model.
void OpenShareChooser(ChooserRecord record);
}  // namespace detail

}  // namespace bw::android
