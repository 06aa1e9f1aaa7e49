#pragma once
// A picture drawn into the object's rectangle, tinted by `color`.

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"

namespace kestrel {

class Image : public Component {
  KESTREL_COMPONENT(Image)
 public:
  Asset<Picture> picture;  // none: a plain fill of `color`
  Color color = Color::white();
  // Keeps the picture's width-to-height ratio: the largest such rectangle,
  // centred in the object's rectangle, instead of stretching to fill it.
  bool preserveAspect = false;

  // Where the picture goes within `rect` (the object's rectangle).
  Rect drawRect(const Rect& rect) const;

  static void describe(TypeBuilder<Image>& b) {
    KESTREL_FIELD(b, picture);
    KESTREL_FIELD(b, color);
    KESTREL_FIELD(b, preserveAspect);
  }
};

}  // namespace kestrel
