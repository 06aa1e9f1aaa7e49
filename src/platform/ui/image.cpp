/*
 * Fits a picture into a rectangle by comparing their width-to-height ratios and centring the
 * result.
 */
#include "platform/ui/image.h"

namespace kestrel {

Rect Image::drawRect(const Rect& rect) const {
  const Picture* p = picture.get();
  if (!preserveAspect || !p || rect.width <= 0 || rect.height <= 0) return rect;
  const float aspect = static_cast<float>(p->width) / static_cast<float>(p->height);
  if (rect.width / rect.height > aspect) {  // too wide: full height, narrower
    const float w = rect.height * aspect;
    return {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
  }
  // A 64 by 8 picture in a 100 by 50 rectangle becomes 12.5 high, 18.75 down.
  const float h = rect.width / aspect;
  return {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
}

}  // namespace kestrel
