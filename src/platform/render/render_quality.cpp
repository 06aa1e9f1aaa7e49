#include "platform/render/render_quality.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

void RenderQuality::setMode(std::string_view mode) {
  const bool wasAutomatic = automatic_;
  automatic_ = false;
  if (mode == "high") {
    scale_ = 1;
  } else if (mode == "medium") {
    scale_ = 0.75f;
  } else if (mode == "low") {
    scale_ = 0.5f;
  } else {
    automatic_ = true;
    // Starting automatic begins at full scale and looks at fresh frames.
    if (!wasAutomatic) scale_ = 1;
    windowTime_ = windowWork_ = headroomTime_ = 0;
    windowFrames_ = 0;
    judgingLowering_ = false;
    floor_ = 0;
  }
}

void RenderQuality::frame(double interval, double work) {
  if (!automatic_ || !std::isfinite(interval) || !std::isfinite(work) || interval <= 0) return;
  // A stall (a scene load, the window dragged; the front end caps those at
  // 0.1 s) says nothing about the scene's cost.
  if (interval >= kStall) return;
  windowTime_ += interval;
  windowWork_ += std::clamp(work, 0.0, interval);
  ++windowFrames_;
  sinceRaise_ += interval;
  if (windowTime_ >= tuning_.window) judgeWindow();
}

void RenderQuality::judgeWindow() {
  const double budget = 1 / tuning_.targetFps;
  const double meanInterval = windowTime_ / windowFrames_;
  const double meanWork = windowWork_ / windowFrames_;
  const double span = windowTime_;
  windowTime_ = windowWork_ = 0;
  windowFrames_ = 0;
  if (raiseWait_ <= 0) raiseWait_ = tuning_.raiseAfter;
  if (floor_ > 0 && (floorTime_ += span) >= tuning_.retryLowerAfter) floor_ = 0;

  if (judgingLowering_) {
    judgingLowering_ = false;
    if (meanInterval > intervalBefore_ * (1 - tuning_.minGain)) {
      // Fewer pixels made no faster frames (a smaller target even costs a copy).
      scale_ = loweredFrom_;
      floor_ = loweredFrom_;
      floorTime_ = 0;
      headroomTime_ = 0;
      return;
    }
  }

  if (meanInterval > budget * tuning_.slowRatio) {
    headroomTime_ = 0;
    if (scale_ > std::max(tuning_.minScale, floor_)) {
      judgingLowering_ = true;
      loweredFrom_ = scale_;
      intervalBefore_ = meanInterval;
      scale_ = std::max({tuning_.minScale, floor_, scale_ - tuning_.step});
      if (sinceRaise_ < tuning_.bounceWindow) raiseWait_ = std::min(raiseWait_ * 2, tuning_.maxRaiseAfter);
    }
    return;
  }
  if (meanWork < budget * tuning_.headroomRatio) {
    headroomTime_ += span;
  } else {
    headroomTime_ = 0;
  }
  if (headroomTime_ >= raiseWait_ && scale_ < 1) {
    scale_ = std::min(1.0f, scale_ + tuning_.step);
    headroomTime_ = 0;
    sinceRaise_ = 0;
  }
}

}  // namespace kestrel
