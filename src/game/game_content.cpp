#include "game/game_content.h"

#include "game/game_components.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/runner/content_dir.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/gui_draw_list.h"

namespace kestrel {
namespace {
// The content folder is fixed before the loader is made from it.
const std::filesystem::path& findAndSetContent(const char* argv0) {
  Content::setDir(findContentDir(argv0));
  return Content::dir();
}
}  // namespace

GameContent::GameContent(World& world, const char* argv0)
    : loader_(findAndSetContent(argv0), ComponentRegistry::global()) {
  registerGameComponents(ComponentRegistry::global());
  GuiDrawList::of(world);
  ok_ = installSceneFiles(world, loader_);
}

}  // namespace kestrel
