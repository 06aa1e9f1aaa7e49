#pragma once
// The container of the marker icons, inside the radar's inner map.

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

class MarkerGroup : public Component {
  KESTREL_COMPONENT(MarkerGroup)
 public:
  Ref<UIRect> _groupRect;  // run time, found on first use

  // This object's rectangle, null when it has none; icons are its children.
  UIRect* MarkerGroupRect();

  static void describe(TypeBuilder<MarkerGroup>& b);
};

}  // namespace kestrel
