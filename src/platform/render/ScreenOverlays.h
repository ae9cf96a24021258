// ScreenOverlays: what the phone's system would draw over the game: the test adverts (banners
// at their real pixel rectangles, a full-screen interstitial with a close control) and the
// "Share Via" chooser sheet with its targets. Plain data in, draw list and click answers out,
// so the app can feed it from the ads SDK and the share chooser without this folder knowing them.
// Also the player notices (ui Notices) in their band at the bottom centre.
// Depends on: UiDrawList, ui Notices.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/UiDrawList.h"
#include "platform/ui/Notices.h"

namespace bw::render {

struct OverlayBanner {
  UiRect rect;  // window pixels, top-left origin
  std::string label;
};

struct OverlayChooser {
  std::string title;
  std::vector<std::string> targets;
};

// A fault the player must answer (ui ErrorPanel): above everything, a button per choice.
struct OverlayError {
  std::string title;
  std::string message;
  std::vector<std::string> choices;
};

struct OverlayState {
  std::vector<OverlayBanner> banners;
  bool interstitial = false;
  std::string interstitialLabel;
  std::optional<OverlayChooser> chooser;
  std::optional<OverlayError> error;
};

struct OverlayHit {
  enum class Kind { None, Banner, Interstitial, InterstitialClose, ChooserTarget, ChooserOutside, ErrorChoice };
  Kind kind = Kind::None;
  int index = -1;  // the banner, the chooser target or the error's choice
};

// Where the interactive parts sit on a screen of width x height pixels.
UiRect InterstitialCloseRect(int width, int height);
UiRect ChooserSheetRect(const OverlayChooser& chooser, int width, int height);
UiRect ChooserTargetRect(const OverlayChooser& chooser, int target, int width, int height);
UiRect ErrorPanelRect(int width, int height);
UiRect ErrorChoiceRect(const OverlayError& error, int choice, int width, int height);
// The error's message broken into lines of at most `columns` characters (at spaces, and inside
// a long path where it must).
std::string WrapText(const std::string& text, std::size_t columns);

// Draws above everything the game drew (layers from `baseLayer` up).
void DrawOverlays(const OverlayState& state, int width, int height, UiDrawList& list, int baseLayer = 1000000);
// What a click at (x, y) reaches, topmost first: the error panel, the chooser, the
// interstitial, then banners.
OverlayHit HitOverlays(const OverlayState& state, int width, int height, float x, float y);

// Measures a line of text at a size (width, in pixels); the renderer passes its font's measure.
using MeasureTextFn = std::function<float(std::string_view text, float size)>;
// Where notice `index` of `count` (oldest first, stacked upwards from the bottom) has its panel,
// with the whole stack raised by `lift` pixels.
UiRect NoticeRect(const std::string& text, int index, int count, int width, int height, const MeasureTextFn& measure = {},
                  float lift = 0.0f);
// How far the stack of `notices` must rise from its usual place above the bottom so that no
// panel of it lies over one of `controls` (pixels, top-left origin): a notice must not hide a
// button the player came to press. 0 when it is clear already, or when no clear place is left
// below the top of the screen.
float NoticeLift(const std::vector<Notice>& notices, int width, int height, const std::vector<UiRect>& controls,
                 const MeasureTextFn& measure = {});
// Draws the notices as light text on near-black panels (contrast far above 4.5:1 over any
// background), bottom centre (lifted clear of `controls`), at `baseLayer` and up: above the
// overlays. Notices take no clicks.
void DrawNotices(const std::vector<Notice>& notices, int width, int height, UiDrawList& list,
                 const MeasureTextFn& measure = {}, int baseLayer = 2000000, const std::vector<UiRect>& controls = {});

}  // namespace bw::render
