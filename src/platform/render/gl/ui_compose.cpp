/*
 * Turns widget items and GUI commands into quads in the order given, so later entries draw over
 * earlier ones. Pictures and fills become one quad each, with the texture looked up through the
 * texture source. Text from both paths goes through addText, which lays it out in an upright rect
 * and maps each glyph onto the screen corners.
 */
#include "platform/render/gl/ui_compose.h"

#include <cmath>

#include "platform/render/gl/font.h"

namespace kestrel {

std::array<Vector2, 4> rectCorners(const Rect& r) {
  return {Vector2{r.x, r.y}, Vector2{r.xMax(), r.y}, Vector2{r.xMax(), r.yMax()}, Vector2{r.x, r.yMax()}};
}

void UiComposer::addItems(const std::vector<UiDrawItem>& items, UiBatch& out) {
  for (const UiDrawItem& item : items) {
    if (item.kind == UiDrawItem::Kind::Text) {
      addText(item.text, item.fontSize, item.rect, item.corners, item.rotation, item.alignment, item.color,
              out);
    } else {
      // An item without a picture becomes a plain fill, its colour multiplying the white texture;
      // addGui skips such a command instead.
      const unsigned tex = item.picture ? textures_.picture(*item.picture) : textures_.white();
      out.addQuad(tex, item.corners, {0, 0}, {1, 1}, item.color);
    }
  }
}

void UiComposer::addGui(const std::vector<GuiCommand>& commands, UiBatch& out) {
  for (const GuiCommand& c : commands) {
    const auto corners = rectCorners(c.rect);
    if (c.kind == GuiCommand::Kind::Label) {
      // The zero rotation matters only for an empty rect; otherwise addText takes the direction
      // from the corners.
      addText(c.text, kGuiLabelSize, c.rect, corners, 0, TextAlignment::TopLeft, c.color, out);
    } else if (c.picture) {
      out.addQuad(textures_.picture(*c.picture), corners, {0, 0}, {1, 1}, c.color);
    }
  }
}

void UiComposer::addText(std::string_view text, float size, const Rect& rect,
                         const std::array<Vector2, 4>& corners, float rotation, TextAlignment alignment,
                         Color color, UiBatch& out) {
  if (!font_ || text.empty() || !(size > 0)) return;
  // Layout happens in the unrotated rect; these axes carry it onto the screen.
  Vector2 ax, ay;
  // The axes carry scale as well as turn: a rect 100 wide whose top corners lie 200 pixels apart
  // gives ax a length of 2. An empty rect would divide by zero, so the angle is used instead, at
  // scale 1.
  if (rect.width > 0 && rect.height > 0) {
    ax = {(corners[1].x - corners[0].x) / rect.width, (corners[1].y - corners[0].y) / rect.width};
    ay = {(corners[3].x - corners[0].x) / rect.height, (corners[3].y - corners[0].y) / rect.height};
  } else {
    // Counter-clockwise on a screen whose y points down.
    const float rad = rotation * 3.14159265f / 180.0f;
    // At 90 degrees ax is (0, -1), so the text runs up the screen.
    ax = {std::cos(rad), -std::sin(rad)};
    ay = {std::sin(rad), std::cos(rad)};
  }
  const auto toScreen = [&](float x, float y) {
    const float dx = x - rect.x, dy = y - rect.y;
    return Vector2{corners[0].x + dx * ax.x + dy * ay.x, corners[0].y + dx * ax.y + dy * ay.y};
  };
  for (const TextLine& line : layoutText(*font_, text, size, rect, alignment)) {
    float pen = line.x;
    // The loop header has no step because nextCodepoint moves i past the character it reads, which
    // may take several bytes.
    for (std::size_t i = line.begin; i < line.end;) {
      const char32_t c = nextCodepoint(text, i);
      GlyphQuad q;
      if (font_->glyphQuad(c, size, pen, line.baseline, q)) {
        out.addQuad(fontTexture_,
                    {toScreen(q.x0, q.y0), toScreen(q.x1, q.y0), toScreen(q.x1, q.y1), toScreen(q.x0, q.y1)},
                    {q.u0, q.v0}, {q.u1, q.v1}, color);
      }
      // The pen moves even when no quad was produced, so such a character still takes its width.
      pen += font_->advance(c, size);
    }
  }
}

}  // namespace kestrel
