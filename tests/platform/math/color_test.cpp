/*
 * Checks that colour arithmetic works channel by channel, alpha included, with exact comparisons
 * because the chosen values are simple fractions.
 */
#include "platform/math/color.h"

#include <gtest/gtest.h>

#include "math_test_util.h"

namespace kestrel {
namespace {

TEST(Color, DefaultsToOpaqueWhite) {
  EXPECT_EQ(Color(), Color::white());
  EXPECT_EQ(Color(0.2f, 0.4f, 0.6f).a, 1);
  EXPECT_NE(Color::clear(), Color::black());
}

TEST(Color, LerpClampsAndLerpUnclampedDoesNot) {
  Color a(0, 0.5f, 1, 0), b(1, 0.5f, 0, 1);
  EXPECT_EQ(lerp(a, b, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(lerp(a, b, 4), b);
  EXPECT_EQ(lerp(a, b, -4), a);
  // At factor 2 red is 0 + 1 * 2 = 2 and blue is 1 - 1 * 2 = -1: channels may leave 0..1.
  EXPECT_EQ(lerpUnclamped(a, b, 2), Color(2, 0.5f, -1, 2));
}

TEST(Color, TintMultipliesChannels) {
  EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.25f, 0.5f, 0.25f, 0.5f));
  EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace kestrel
