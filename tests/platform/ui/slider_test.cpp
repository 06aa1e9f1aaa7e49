/*
 * Drives Slider components through their setters, their raw fields and their fill rectangle, then
 * checks the stored value, the range and the errors logged. The clamp table gives each case a
 * fresh slider and its own log capture, so a range or an error from one case does not reach the
 * next. The other tests cover the refusal message, the repair of bad field values on waking, and
 * the fill's placement.
 */
#include "platform/ui/slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

class SliderTest : public WorldTest {
 protected:
  Slider& slider = world.createObject("Health").addComponent<Slider>();
};

struct ClampCase {
  const char* name;
  std::function<void(Slider&)> act;
  float value, normalized;
  int errors;
};

TEST_F(SliderTest, ValueStaysInsideTheRange) {
  const ClampCase cases[] = {
      {"inside", [](Slider& s) { s.setValue(0.25f); }, 0.25f, 0.25f, 0},
      {"below the minimum reads as the minimum", [](Slider& s) { s.setValue(-3); }, 0, 0, 0},
      {"above the maximum", [](Slider& s) { s.setValue(7); }, 1, 1, 0},
      {"clamped when written, so a wider range later does not bring it back",
       [](Slider& s) {
         // With the starting range 0 to 1 the 7 is stored as 1, so after widening the normalized
         // value is 1 / 10 = 0.1.
         s.setValue(7);
         s.setMaxValue(10);
       },
       1, 0.1f, 0},
      {"infinity goes to the end", [](Slider& s) { s.setValue(-INFINITY); }, 0, 0, 0},
      {"a lower maximum pulls the value down",
       [](Slider& s) {
         s.setRange(0, 10);
         s.setValue(8);
         s.setMaxValue(5);
       },
       5, 1, 0},
      {"a higher minimum pushes the value up",
       [](Slider& s) {
         s.setRange(0, 10);
         s.setValue(2);
         s.setMinValue(4);
       },
       4, 0, 0},
      {"normalized over an offset range",
       [](Slider& s) {
         s.setRange(10, 20);
         s.setNormalizedValue(0.5f);
       },
       15, 0.5f, 0},
      {"whole numbers round",
       [](Slider& s) {
         s.wholeNumbers = true;
         s.setRange(0, 10);
         s.setValue(3.6f);
       },
       4, 0.4f, 0},
      {"an empty range", [](Slider& s) { s.setRange(3, 3); }, 3, 0, 0},
      {"an inverted range is refused",
       [](Slider& s) {
         s.setValue(0.5f);
         s.setMinValue(2);
       },
       0.5f, 0.5f, 1},
      {"not a number is refused",
       [](Slider& s) {
         s.setValue(0.75f);
         s.setValue(NAN);
         // Refused as a whole although its maximum is a valid number; with the NAN value above
         // that makes two errors.
         s.setRange(NAN, 1);
       },
       0.75f, 0.75f, 2},
  };
  for (const ClampCase& c : cases) {
    LogCapture cap;
    Slider& s = world.createObject(c.name).addComponent<Slider>();
    c.act(s);
    EXPECT_FLOAT_EQ(s.value(), c.value) << c.name;
    // The range 3 to 3 has no width to divide by, and 0 is expected in place of 0 / 0.
    EXPECT_FLOAT_EQ(s.normalizedValue(), c.normalized) << c.name;
    EXPECT_LE(s.minValue(), s.maxValue()) << c.name;
    EXPECT_EQ(cap.errors(), c.errors) << c.name;
  }
}

TEST_F(SliderTest, RefusalNamesTheSliderAndKeepsTheRange) {
  slider.setRange(0, 500);
  slider.setMaxValue(-1);
  EXPECT_EQ(log.count("Slider 'Health': minValue 0 is above maxValue -1; the range stays 0 to 500"), 1);
  EXPECT_EQ(slider.maxValue(), 500);
}

TEST_F(SliderTest, SceneValuesAreCheckedWhenItWakes) {
  GameObject& g = world.createObject("Bar");
  Slider* s = nullptr;
  {
    // The batch holds back the slider's waking until the scope closes, so the raw writes are in
    // place when it checks them: 5 above 1 falls back to 0 to 1, and the value 3 is then clamped
    // to 1.
    World::CreationBatch batch(world);
    s = &g.addComponent<Slider>();
    const TypeInfo& t = s->type();
    // As a scene file writes them: straight into the fields.
    *static_cast<float*>(t.field("minValue")->address(s)) = 5;
    *static_cast<float*>(t.field("maxValue")->address(s)) = 1;
    *static_cast<float*>(t.field("value")->address(s)) = 3;
  }
  EXPECT_EQ(log.count("Slider 'Bar': minValue 5 is above maxValue 1; using 0 to 1"), 1);
  EXPECT_EQ(s->minValue(), 0);
  EXPECT_EQ(s->maxValue(), 1);
  EXPECT_EQ(s->value(), 1);
}

TEST_F(SliderTest, FillGrowsFromTheStartEdge) {
  // A quarter of the width is 10 and of the height 2.5. Fills from the right or the bottom start
  // at the far edge less that length: 100 + 40 - 10 = 130, and 200 + 10 - 2.5 = 207.5, with y
  // growing downwards.
  const Rect r{100, 200, 40, 10};
  slider.setValue(0.25f);
  const std::pair<SliderDirection, Rect> cases[] = {
      {SliderDirection::LeftToRight, {100, 200, 10, 10}},
      {SliderDirection::RightToLeft, {130, 200, 10, 10}},
      {SliderDirection::BottomToTop, {100, 207.5f, 40, 2.5f}},
      {SliderDirection::TopToBottom, {100, 200, 40, 2.5f}},
  };
  for (const auto& [direction, expected] : cases) {
    slider.direction = direction;
    EXPECT_EQ(slider.fillRect(r), expected) << static_cast<int>(direction);
  }
}

}  // namespace
}  // namespace kestrel::test
