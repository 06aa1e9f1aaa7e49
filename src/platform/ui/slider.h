#pragma once
// A bar showing a value within a range (the health bar, a volume setting).
// The value stays inside [minValue, maxValue] on every write: a value set
// below the minimum reads as the minimum, and narrowing the range pulls the
// value in with it. The slider draws a background of the whole rectangle and
// a fill from its start edge covering normalizedValue() of it.

#include <string>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"

namespace kestrel {

enum class SliderDirection : int { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
  KESTREL_COMPONENT(Slider)
 public:
  bool wholeNumbers = false;  // values round to the nearest whole number
  SliderDirection direction = SliderDirection::LeftToRight;
  Color backgroundColor{0.25f, 0.25f, 0.25f, 1};
  Color fillColor = Color::white();
  Asset<Picture> fillPicture;  // stretched over the fill; none: a plain fill

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return clamped(value_); }
  // Non-finite values, and a minimum above the maximum (or the reverse), are
  // refused with an error line; the slider keeps what it had.
  void setMinValue(float v);
  void setMaxValue(float v);
  void setRange(float min, float max);
  void setValue(float v);
  // 0 at the minimum, 1 at the maximum; 0 for an empty range.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  // The filled part of `rect` (the slider's rectangle, screen pixels).
  Rect fillRect(const Rect& rect) const;

  // Scene values are checked and brought into range here.
  void Awake();
  static void describe(TypeBuilder<Slider>& b);

 private:
  float clamped(float v) const;
  static std::string rangeProblem(float min, float max);

  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace kestrel
