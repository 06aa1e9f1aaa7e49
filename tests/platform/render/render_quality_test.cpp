// The automatic quality on a fake clock: slow frames lower the render scale
// step by step down to its floor while that makes them faster, headroom
// raises it again, and neither happens on frames near the target.

#include "platform/render/render_quality.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrel {
namespace {

constexpr double kBudget = 1.0 / 60;

// Feeds `seconds` of frames of the given interval and work time.
void run(RenderQuality& q, double seconds, double interval, double work) {
  for (double t = 0; t < seconds; t += interval) q.frame(interval, work);
}

// Frames whose whole time is drawing pixels: `fullInterval` at full scale,
// shrinking with the share of pixels drawn.
void runPixelBound(RenderQuality& q, double seconds, double fullInterval) {
  for (double t = 0; t < seconds;) {
    const double scale = q.renderScale();
    const double interval = fullInterval * scale * scale;
    q.frame(interval, interval);
    t += interval;
  }
}

TEST(RenderQuality, PresetsAreFixed) {
  const struct {
    const char* mode;
    float scale;
  } cases[] = {{"high", 1}, {"medium", 0.75f}, {"low", 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    RenderQuality q;
    q.setMode(c.mode);
    EXPECT_FALSE(q.automatic());
    run(q, 5, 1.0 / 20, 1.0 / 20);
    EXPECT_EQ(q.renderScale(), c.scale);
    run(q, 30, kBudget, 0.001);
    EXPECT_EQ(q.renderScale(), c.scale);
  }
}

TEST(RenderQuality, AutomaticLowersWhenSlowAndRaisesWithHeadroom) {
  RenderQuality q;
  q.setMode("automatic");
  EXPECT_EQ(q.renderScale(), 1);

  runPixelBound(q, 0.55, 1.0 / 11);  // one window at 11 fps
  EXPECT_EQ(q.renderScale(), 0.875f);
  runPixelBound(q, 10, 1.0 / 11);  // 44 fps at half scale: still slow
  EXPECT_EQ(q.renderScale(), 0.5f) << "never below its floor";

  // Near the target, or busy without headroom: the scale stays.
  run(q, 20, 1.0 / 55, 0.014);
  EXPECT_EQ(q.renderScale(), 0.5f);

  // Clear headroom: one step after a couple of seconds, then on up to full.
  run(q, 1.5, kBudget, 0.004);
  EXPECT_EQ(q.renderScale(), 0.5f);
  run(q, 1, kBudget, 0.004);
  EXPECT_EQ(q.renderScale(), 0.625f);
  run(q, 30, kBudget, 0.004);
  EXPECT_EQ(q.renderScale(), 1);
}

TEST(RenderQuality, ARaiseTheFramesCannotAffordWaitsLongerNextTime) {
  RenderQuality q;
  run(q, 0.55, 1.0 / 40, 1.0 / 40);
  ASSERT_EQ(q.renderScale(), 0.875f);
  run(q, 2.6, kBudget, 0.004);  // raised again
  ASSERT_EQ(q.renderScale(), 1);
  run(q, 0.55, 1.0 / 40, 1.0 / 40);  // and at once too slow
  ASSERT_EQ(q.renderScale(), 0.875f);
  run(q, 3, kBudget, 0.004);
  EXPECT_EQ(q.renderScale(), 0.875f) << "the wait doubled";
  run(q, 1.5, kBudget, 0.004);
  EXPECT_EQ(q.renderScale(), 1);
}

TEST(RenderQuality, ALoweringThatMakesNoFasterFramesIsUndone) {
  RenderQuality q;
  // 40 fps whatever the scale: the frame is bound by something else.
  run(q, 0.55, 1.0 / 40, 1.0 / 40);
  ASSERT_EQ(q.renderScale(), 0.875f);
  run(q, 0.55, 1.0 / 40, 1.0 / 40);
  EXPECT_EQ(q.renderScale(), 1) << "no faster at 0.875: back to full";
  run(q, 25, 1.0 / 40, 1.0 / 40);
  EXPECT_EQ(q.renderScale(), 1) << "and not lowered again at once";
  float lowest = 1;
  for (double t = 0; t < 10; t += 1.0 / 40) {
    q.frame(1.0 / 40, 1.0 / 40);
    lowest = std::min(lowest, q.renderScale());
  }
  EXPECT_EQ(lowest, 0.875f) << "tried once more after a while, and no lower";
  EXPECT_EQ(q.renderScale(), 1);

  // A new start of automatic forgets it.
  q.setMode("high");
  q.setMode("automatic");
  run(q, 0.55, 1.0 / 40, 1.0 / 40);
  EXPECT_EQ(q.renderScale(), 0.875f);
}

TEST(RenderQuality, StallsAndBadTimesAreIgnored) {
  RenderQuality q;
  for (int i = 0; i < 20; ++i) q.frame(RenderQuality::kStall, RenderQuality::kStall);  // stalls, capped
  q.frame(std::nan(""), 0);
  q.frame(-1, 0);
  EXPECT_EQ(q.renderScale(), 1);
}

}  // namespace
}  // namespace kestrel
