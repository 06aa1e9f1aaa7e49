#pragma once
// How much of the screen's resolution the 3D scene is drawn at, from the
// setting graphics.quality: "high" 1, "medium" 0.75, "low" 0.5, and
// "automatic", which keeps the frame rate at its target by lowering the scale
// (down to 0.5) while frames come too slowly and raising it again when they
// show headroom. Fed each frame's times, so it runs on any clock (a test's
// fake one).
//
// Hysteresis: lowering needs a short run of slow frames, raising a longer run
// with clear headroom; a raise that is soon followed by a lowering (the scale
// the frames could not afford) doubles the wait before the next raise.
// A lowering is judged too: when the next frames come no faster, the frame is
// bound by something other than pixels (a software renderer, the CPU), so the
// scale goes back up and is not lowered below it again for a while.

#include <string_view>

namespace kestrel {

class RenderQuality {
 public:
  static constexpr double kStall = 0.1;  // seconds: a frame this long is not judged

  struct Tuning {
    double targetFps = 60;
    float minScale = 0.5f;
    float step = 0.125f;
    double window = 0.5;          // seconds of frames judged together
    double slowRatio = 1.15;      // a window this far over the frame budget is slow
    double headroomRatio = 0.7;   // work under this share of the budget is headroom
    double raiseAfter = 2;        // seconds of headroom before a raise
    double maxRaiseAfter = 32;    // the longest that wait grows to
    double bounceWindow = 4;      // a lowering this soon after a raise doubles the wait
    double minGain = 0.05;        // a lowering must make frames at least this much faster
    double retryLowerAfter = 30;  // seconds before a lowering that did not pay is tried again
  };

  RenderQuality() = default;
  explicit RenderQuality(const Tuning& tuning) : tuning_(tuning) {}

  // "automatic", "high", "medium" or "low"; anything else counts as automatic.
  void setMode(std::string_view mode);
  bool automatic() const { return automatic_; }

  // One frame: `interval` seconds since the last one began, of which `work`
  // were spent making it (the rest waiting for the display).
  void frame(double interval, double work);

  float renderScale() const { return scale_; }

 private:
  void judgeWindow();

  Tuning tuning_;
  bool automatic_ = true;
  float scale_ = 1;
  double windowTime_ = 0, windowWork_ = 0;
  int windowFrames_ = 0;
  double headroomTime_ = 0;
  double sinceRaise_ = 1e9;
  double raiseWait_ = 0;  // 0 until first used: tuning_.raiseAfter
  // The lowering being judged: the scale it came from and the frames before it.
  bool judgingLowering_ = false;
  float loweredFrom_ = 1;
  double intervalBefore_ = 0;
  // No lowering below this until floorTime_ reaches retryLowerAfter.
  float floor_ = 0;
  double floorTime_ = 0;
};

}  // namespace kestrel
