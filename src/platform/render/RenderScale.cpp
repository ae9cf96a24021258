// The world's drawing scale. Depends on: RenderScale.h.
#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bw::render {

namespace {
constexpr float kStep = 0.05f;
}  // namespace

RenderScale::RenderScale(RenderScaleSettings settings) : settings_(settings) {
  settings_.minScale = std::clamp(settings_.minScale, kStep, 1.0f);
  settings_.window = std::max(1, settings_.window);
  if (settings_.fixed) scale_ = std::clamp(*settings_.fixed, settings_.minScale, 1.0f);
  samples_.reserve(static_cast<std::size_t>(settings_.window));
}

float RenderScale::Quantize(float s) const {
  // Down to the step below, so a lowered scale really is at or under what the budget asked.
  const float q = std::floor(s / kStep + 1e-4f) * kStep;
  return std::clamp(q, settings_.minScale, 1.0f);
}

bool RenderScale::AddFrame(float milliseconds) {
  if (settings_.fixed || !std::isfinite(milliseconds) || milliseconds <= 0.0f) return false;
  samples_.push_back(milliseconds);
  if (samples_.size() < static_cast<std::size_t>(settings_.window)) return false;
  std::nth_element(samples_.begin(), samples_.begin() + static_cast<long>(samples_.size() / 2), samples_.end());
  const float median = samples_[samples_.size() / 2];
  samples_.clear();
  if (hold_ > 0) --hold_;
  if (justLowered_) {
    justLowered_ = false;
    if (median > medianBefore_ * 0.95f) {
      floor_ = scaleBefore_;
      // Each lowering in a row that did not pay is held off twice as long as the one before
      // (up to eight times), so where drawing smaller never pays (a software rasteriser, whose
      // stretch costs as much as the world) the slow trial frames become rare.
      hold_ = settings_.holdWindows << std::min(failedLowerings_, 3);
      ++failedLowerings_;
      scale_ = scaleBefore_;
      return true;
    }
    failedLowerings_ = 0;
  }
  float next = scale_;
  if (median > settings_.budgetMs) {
    next = Quantize(scale_ * std::sqrt(settings_.budgetMs / median));
    if (hold_ > 0) next = std::max(next, floor_);
  } else if (median < settings_.budgetMs * settings_.raiseBelow) {
    next = std::min(1.0f, Quantize(scale_ + kStep + 1e-4f));
  }
  if (next == scale_) return false;
  if (next < scale_) {
    justLowered_ = true;
    scaleBefore_ = scale_;
    medianBefore_ = median;
  }
  scale_ = next;
  return true;
}

std::optional<float> ParseRenderScale(const std::string& text) {
  if (text == "auto") return std::nullopt;
  std::size_t used = 0;
  float v = 0.0f;
  try {
    v = std::stof(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(v) || v <= 0.0f || v > 1.0f)
    throw std::invalid_argument("'" + text + "' is not auto or a scale above 0 and at most 1");
  return v;
}

}  // namespace bw::render
