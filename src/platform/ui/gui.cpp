#include "platform/ui/gui.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/gui_draw_list.h"

namespace kestrel {
namespace {

// The current world's list (made if need be: see gui_draw_list.h for what a
// list made this late accepts); null, with an error line, without a world.
GuiDrawList* currentList(const char* call) {
  World* w = World::currentOrNull();
  if (!w) {
    Log::error(std::string(call) + ": no world is running; nothing drawn");
    return nullptr;
  }
  return &GuiDrawList::of(*w);
}

std::shared_ptr<const Picture> share(const Picture& picture) {
  // Catalog pictures are shared already; any other is copied, so that the
  // list never points at a picture that is gone by the time it is drawn.
  if (auto owned = picture.weak_from_this().lock()) return owned;
  return std::make_shared<Picture>(picture);
}

}  // namespace

void GUI::drawTexture(const Rect& screenRect, const Picture& picture) {
  const char* call = "GUI::drawTexture";
  GuiDrawList* list = currentList(call);
  if (!list) return;
  GuiCommand c;
  c.kind = GuiCommand::Kind::Texture;
  c.rect = screenRect;
  if (list->inPass()) c.picture = share(picture);
  list->record(std::move(c), call);
}

void GUI::label(const Rect& screenRect, std::string_view text) {
  const char* call = "GUI::label";
  GuiDrawList* list = currentList(call);
  if (!list) return;
  GuiCommand c;
  c.kind = GuiCommand::Kind::Label;
  c.rect = screenRect;
  if (list->inPass()) c.text = text;
  list->record(std::move(c), call);
}

Color GUI::color() {
  World* w = World::currentOrNull();
  return w ? GuiDrawList::of(*w).color() : Color::white();
}

void GUI::setColor(Color color) {
  if (World* w = World::currentOrNull()) GuiDrawList::of(*w).setColor(color);
}

}  // namespace kestrel
