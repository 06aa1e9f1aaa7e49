#pragma once
// What the retained UI looks like this frame, as a flat list that a renderer
// draws in order (back to front) without knowing the widget classes: quads (a
// colour, optionally a picture stretched over them) and texts.
//
//   Panel   one quad over the object's rectangle
//   Image   one quad over Image::drawRect (the picture's aspect kept if asked)
//   Slider  a background quad over the rectangle, then a fill quad over fillRect
//   Text    one text item over the rectangle
//
// Widgets of one object come in component order. A Button on the object tints
// its quads with the colour of its state; so does an on-screen pad (TouchKey)
// or fire button (TouchButton), pressed while what it holds is held.

#include <array>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

namespace kestrel {

class Component;
struct Picture;
class World;

struct UiDrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  const Component* widget = nullptr;  // the Panel, Image, Slider or Text it comes from
  Rect rect;                          // the area drawn, before rotation (screen pixels)
  std::array<Vector2, 4> corners;     // that area on screen: top-left, top-right, bottom-right, bottom-left
  float rotation = 0;                 // degrees counter-clockwise on screen (for text and pictures)
  Color color;                        // final tint: widget colour times any button state colour
  const Picture* picture = nullptr;   // quads: stretched over the area; null for a plain fill
  // Texts (valid until the widget changes):
  std::string_view text;
  float fontSize = 0;  // screen pixels
  TextAlignment alignment = TextAlignment::TopLeft;
  int canvasSortOrder = 0;
};

// Replaces `out` with this frame's items, back to front.
void collectUiDrawItems(World& world, std::vector<UiDrawItem>& out);

}  // namespace kestrel
