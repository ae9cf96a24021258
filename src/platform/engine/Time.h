// Game time: one global time scale, the scaled and unscaled length of the current frame, and
// the clocks that delayed calls and routine waits run on.
// Depends on: the standard library only.
#pragma once

#include <cstdint>

namespace bw {

class Time {
 public:
  double timeScale() const { return scale_; }
  // Negative scales are taken as 0: time never runs backwards.
  void SetTimeScale(double s) { scale_ = s < 0 ? 0 : s; }

  // Scaled and unscaled duration of the current frame, in seconds.
  double deltaTime() const { return delta_; }
  double unscaledDeltaTime() const { return unscaledDelta_; }
  // Scaled and unscaled seconds since the engine started.
  double time() const { return scaled_; }
  double unscaledTime() const { return unscaled_; }
  uint64_t frameCount() const { return frame_; }

  // Called by the engine at the start of each frame.
  void BeginFrame(double unscaled_dt) {
    unscaledDelta_ = unscaled_dt;
    delta_ = unscaled_dt * scale_;
    unscaled_ += unscaledDelta_;
    scaled_ += delta_;
    ++frame_;
  }

 private:
  double scale_ = 1.0;
  double delta_ = 0.0;
  double unscaledDelta_ = 0.0;
  double scaled_ = 0.0;
  double unscaled_ = 0.0;
  uint64_t frame_ = 0;
};

}  // namespace bw
