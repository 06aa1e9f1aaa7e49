#pragma once
// Turns the frame's UI into batched quads: the retained widgets' items
// (collectUiDrawItems), then the immediate GUI's commands on top. Textures
// come through UiTextureSource, so the grouping runs (and is tested) without GL.

#include <string_view>
#include <vector>

#include "platform/render/gl/ui_batch.h"
#include "platform/ui/gui_draw_list.h"
#include "platform/ui/ui_draw.h"

namespace kestrel {

class Font;

class UiTextureSource {
 public:
  virtual ~UiTextureSource() = default;
  // A 1 x 1 white texture for plain fills.
  virtual unsigned white() = 0;
  virtual unsigned picture(const Picture& picture) = 0;
};

class UiComposer {
 public:
  // GUI labels have no size of their own.
  static constexpr float kGuiLabelSize = 14;

  // Without a font (`font` null) texts are skipped.
  UiComposer(UiTextureSource& textures, const Font* font, unsigned fontTexture)
      : textures_(textures), font_(font), fontTexture_(fontTexture) {}

  void addItems(const std::vector<UiDrawItem>& items, UiBatch& out);
  void addGui(const std::vector<GuiCommand>& commands, UiBatch& out);
  // `text` laid out in `rect` and drawn over `corners` (the rect on screen,
  // which may be turned); rect may be empty, then `rotation` gives the turn.
  void addText(std::string_view text, float size, const Rect& rect, const std::array<Vector2, 4>& corners,
               float rotation, TextAlignment alignment, Color color, UiBatch& out);

 private:
  UiTextureSource& textures_;
  const Font* font_;
  unsigned fontTexture_;
};

// A rectangle's corners: top-left, top-right, bottom-right, bottom-left.
std::array<Vector2, 4> rectCorners(const Rect& r);

}  // namespace kestrel
