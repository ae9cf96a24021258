// RenderScale: the share of the screen's resolution at which the 3D world is drawn, chosen from
// measured frame times so a frame keeps to its budget (a phone's 2400x1080 on a software or
// small GPU), or fixed by a setting. The UI is always drawn at the screen's own resolution, so
// text stays sharp; only the world is drawn smaller and stretched. Pure logic, no GL.
//
// The automatic choice looks at the median of a window of frames: above the budget it lowers
// the scale at once by the square root of budget / median (the cost goes with the pixel count,
// the square of the scale); well under the budget (below `raiseBelow` of it) it raises the
// scale a step. Scales move in steps of 1/20, so the offscreen buffer is remade rarely. Drawing
// smaller has a price of its own (stretching the world onto the screen), so a lowering that
// does not make frames at least 5% faster is taken back, and the scale stays at or above the
// one taken back to for `holdWindows` decisions, twice that after a second such lowering in a
// row, and so on up to eight times.
// Depends on: the standard library only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bw::render {

struct RenderScaleSettings {
  std::optional<float> fixed;   // a fixed scale (clamped to [minScale, 1]); unset: automatic
  float budgetMs = 1000.0f / 60.0f;
  float minScale = 0.5f;
  float raiseBelow = 0.7f;      // raise the scale when the median is below this share of the budget
  int window = 20;              // frames per decision
  int holdWindows = 30;         // decisions a taken-back lowering is not tried again (at first)
};

class RenderScale {
 public:
  explicit RenderScale(RenderScaleSettings settings = {});

  // The scale to draw the next frame's world at, in (0, 1].
  float scale() const { return scale_; }
  // Feeds the time the last frame took, in milliseconds; returns true when the scale changed.
  bool AddFrame(float milliseconds);

  const RenderScaleSettings& settings() const { return settings_; }

 private:
  float Quantize(float s) const;

  RenderScaleSettings settings_;
  float scale_ = 1.0f;
  std::vector<float> samples_;
  // The last lowering, to take it back when it did not pay.
  bool justLowered_ = false;
  float scaleBefore_ = 1.0f;
  float medianBefore_ = 0.0f;
  float floor_ = 0.0f;  // the lowest scale to try while `hold_` > 0
  int hold_ = 0;
  int failedLowerings_ = 0;  // lowerings taken back in a row
};

// Parses a scale setting: "auto" (unset) or a number in (0, 1]; throws std::invalid_argument.
std::optional<float> ParseRenderScale(const std::string& text);

}  // namespace bw::render
