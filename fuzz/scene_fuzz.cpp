// Scene files as the loader reads them, with every component class the game registers.
#include "fuzz_main.h"
#include "game/game_components.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"

void fuzzOne(std::string_view bytes) {
  using namespace kestrel;
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry;
    registerGameComponents(*r);
    return r;
  }();
  static SceneLoader loader(KESTREL_CONTENT_DIR, *registry);
  World world;
  loader.loadText(world, std::string(bytes), "fuzz.json");
  // A scene that loads must also survive its first frames.
  for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);
}
