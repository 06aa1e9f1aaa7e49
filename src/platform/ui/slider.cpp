/*
 * Keeps a slider's value within its range and turns it into the fraction and the rectangle that
 * the fill covers. The setters check their input first and then go through clamped, so a refused
 * write changes nothing. describe binds the private fields and not the setters, which is why Awake
 * applies the same checks again.
 */
#include "platform/ui/slider.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {
// std::to_string writes six decimals; the trailing zeros go, then a bare point: "2.500000" becomes
// "2.5" and "10.000000" becomes "10".
std::string num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

float Slider::clamped(float v) const {
  // Rounding comes before clamping, so the result stays in the range: with a maximum of 2.5, 2.6
  // rounds to 3 and is cut back to 2.5.
  if (wholeNumbers) v = std::round(v);
  return mathf::clamp(v, min_, max_);
}

// Why [min, max] is no usable range, else empty.
std::string Slider::rangeProblem(float min, float max) {
  // This test has to come first: a comparison with NaN is false, so NaN would pass the min > max
  // test below.
  if (!std::isfinite(min) || !std::isfinite(max))
    return "the range must be finite, not " + num(min) + " to " + num(max);
  if (min > max) return "minValue " + num(min) + " is above maxValue " + num(max);
  return {};
}

void Slider::setMinValue(float v) { setRange(v, max_); }
void Slider::setMaxValue(float v) { setRange(min_, v); }

void Slider::setRange(float min, float max) {
  if (std::string why = rangeProblem(min, max); !why.empty()) {
    Log::error("Slider '" + gameObject().name() + "': " + why + "; the range stays " + num(min_) + " to " +
               num(max_));
    return;
  }
  min_ = min;
  max_ = max;
  value_ = clamped(value_);
}

void Slider::setValue(float v) {
  if (std::isnan(v)) {
    Log::error("Slider '" + gameObject().name() + "': value refused: not a number");
    return;
  }
  value_ = clamped(v);  // infinities clamp to the ends
}

float Slider::normalizedValue() const { return mathf::inverseLerp(min_, max_, value()); }

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) {
    Log::error("Slider '" + gameObject().name() + "': normalized value refused: not a number");
    return;
  }
  setValue(mathf::lerp(min_, max_, t));
}

Rect Slider::fillRect(const Rect& r) const {
  const float t = normalizedValue();
  switch (direction) {
    case SliderDirection::LeftToRight: return {r.x, r.y, r.width * t, r.height};
    // Anchored at the far edge: with x 10, width 200 and t 0.25, the fill starts at 210 - 50 = 160
    // and is 50 wide.
    case SliderDirection::RightToLeft: return {r.xMax() - r.width * t, r.y, r.width * t, r.height};
    case SliderDirection::BottomToTop: return {r.x, r.yMax() - r.height * t, r.width, r.height * t};
    case SliderDirection::TopToBottom: return {r.x, r.y, r.width, r.height * t};
  }
  return r;
}

void Slider::Awake() {
  if (std::string why = rangeProblem(min_, max_); !why.empty()) {
    Log::error("Slider '" + gameObject().name() + "': " + why + "; using 0 to 1");
    min_ = 0;
    max_ = 1;
  }
  // The range has been repaired by now, so min_ is a finite replacement.
  if (std::isnan(value_)) value_ = min_;
  value_ = clamped(value_);
}

void Slider::describe(TypeBuilder<Slider>& b) {
  b.field<&Slider::min_>("minValue");
  b.field<&Slider::max_>("maxValue");
  b.field<&Slider::value_>("value");
  KESTREL_FIELD(b, wholeNumbers);
  b.field<&Slider::direction>(
      "direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  KESTREL_FIELD(b, backgroundColor);
  KESTREL_FIELD(b, fillColor);
  KESTREL_FIELD(b, fillPicture);
}

}  // namespace kestrel
