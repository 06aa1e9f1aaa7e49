#pragma once
// A filled background: a colour, optionally a picture tinted by it.

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/ui/picture.h"

namespace kestrel {

class Panel : public Component {
  KESTREL_COMPONENT(Panel)
 public:
  Color color = Color::white();
  Asset<Picture> picture;  // none: a plain fill

  static void describe(TypeBuilder<Panel>& b) {
    KESTREL_FIELD(b, color);
    KESTREL_FIELD(b, picture);
  }
};

}  // namespace kestrel
