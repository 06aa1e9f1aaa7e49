// The automatic quality on a fake clock: slow frames lower the render scale
// step by step down to its floor, headroom raises it again, and neither
// happens on frames near the target.

#include "platform/render/render_quality.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

constexpr double kBudget = 1.0 / 60;

// Feeds `seconds` of frames of the given interval and work time.
void run(RenderQuality& q, double seconds, double interval, double work) {
  for (double t = 0; t < seconds; t += interval) q.frame(interval, work);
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

  run(q, 0.55, 1.0 / 40, 1.0 / 40);  // one window at 40 fps
  EXPECT_EQ(q.renderScale(), 0.875f);
  run(q, 10, 1.0 / 40, 1.0 / 40);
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

TEST(RenderQuality, StallsAndBadTimesAreIgnored) {
  RenderQuality q;
  for (int i = 0; i < 20; ++i) q.frame(RenderQuality::kStall, RenderQuality::kStall);  // stalls, capped
  q.frame(std::nan(""), 0);
  q.frame(-1, 0);
  EXPECT_EQ(q.renderScale(), 1);
}

}  // namespace
}  // namespace kestrel
