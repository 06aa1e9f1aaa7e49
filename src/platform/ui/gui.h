#pragma once
// The immediate-mode GUI, for OnGUI callbacks: each call adds to the current
// world's draw list (gui_draw_list.h), which the renderer draws over the scene
// and the retained UI. Rectangles are screen pixels with the origin at the
// top-left corner (see Screen::width()/height() for the size). Calls outside
// the OnGUI pass are refused with an error line.

#include <string_view>

#include "platform/math/color.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"

namespace kestrel {

class GUI {
 public:
  // The picture stretched into the rectangle, tinted by color().
  static void drawTexture(const Rect& screenRect, const Picture& picture);
  // Text in the rectangle, in color().
  static void label(const Rect& screenRect, std::string_view text);
  // The tint of the calls that follow; white at the start of every pass.
  static Color color();
  static void setColor(Color color);
};

}  // namespace kestrel
