#pragma once
// The immediate GUI's draw list of one world: every GUI call of the OnGUI
// pass, in call order, for the renderer (and tests) to read after the pass.
// It is cleared, and the tint reset to white, when the next pass begins.
//
// Front ends make the list together with the world (GuiDrawList::of(world)),
// so that the pass is known from the first frame on. A list first made later
// (by a GUI call, when nothing made it before) cannot know which stage of the
// frame it is made in, so it accepts calls until the end of that frame.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/world_service.h"
#include "platform/math/color.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"

namespace kestrel {

struct GuiCommand {
  enum class Kind { Texture, Label };
  Kind kind = Kind::Texture;
  Rect rect;                               // screen pixels, top-left origin
  Color color;                             // the GUI tint when the call was made
  std::shared_ptr<const Picture> picture;  // textures: stretched into rect
  std::string text;                        // labels
  int order = 0;                           // 0, 1, 2, ... in call order; later calls draw on top
};

class GuiDrawList : public WorldService {
 public:
  explicit GuiDrawList(World& world);
  static GuiDrawList& of(World& world);

  const std::vector<GuiCommand>& commands() const { return commands_; }
  bool inPass() const { return inPass_; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }

  // Adds a call made through GUI:: (its order and tint are filled in here).
  // Outside the pass, or with a rectangle that is not finite, it is refused
  // with one error line naming `call`. Returns whether it was recorded.
  bool record(GuiCommand command, const char* call);

  void guiBegin() override;
  void frameEnd(float realDelta) override;

 private:
  std::vector<GuiCommand> commands_;
  Color color_ = Color::white();
  bool inPass_ = false;
};

}  // namespace kestrel
