/*
 * Collects GUI calls into a per-world list that opens at guiBegin and closes at frameEnd. Closing
 * keeps the recorded commands, so they stay readable until the next guiBegin clears them.
 */
#include "platform/ui/gui_draw_list.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {

GuiDrawList::GuiDrawList(World& world) : WorldService(world), inPass_(world.time().frameCount > 0) {}

GuiDrawList& GuiDrawList::of(World& world) { return world.service<GuiDrawList>(); }

bool GuiDrawList::record(GuiCommand command, const char* call) {
  if (!inPass_) {
    Log::error(std::string(call) + " is for OnGUI only; nothing drawn");
    return false;
  }
  const Rect& r = command.rect;
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) {
    Log::error(std::string(call) + ": the rectangle (" + std::to_string(r.x) + ", " + std::to_string(r.y) +
               ", " + std::to_string(r.width) + ", " + std::to_string(r.height) +
               ") is not finite; nothing drawn");
    return false;
  }
  // The tint is copied now, so a later setColor affects only the calls after it.
  command.color = color_;
  // The size before the push is the index: the first command gets 0, the third 2. Refused calls
  // leave no gap.
  command.order = static_cast<int>(commands_.size());
  commands_.push_back(std::move(command));
  return true;
}

void GuiDrawList::guiBegin() {
  commands_.clear();
  color_ = Color::white();
  inPass_ = true;
}

void GuiDrawList::frameEnd(float) { inPass_ = false; }

}  // namespace kestrel
