#pragma once
// The real mission scene from content/, loaded into a fresh world with an
// in-memory preference store and fresh hand-off values.

#include <gtest/gtest.h>

#include "game/game_components.h"
#include "helicopter/helicopter_controller.h"
#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "mission/values_setting_script.h"
#include "platform/core/content.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/runner/launch_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_draw_list.h"
#include "support/world_fixture.h"

namespace kestrel::test {

class MissionTest : public WorldTest {
 protected:
  using State = GameManager::GameState;

  MissionTest() : loader(KESTREL_CONTENT_DIR, registry) {
    registerGameComponents(registry);
    Content::setDir(KESTREL_CONTENT_DIR);
    MainMenuManager::resetHandOff();
    LaunchSettings::current() = {};
    PreferenceStore::setCurrent(&prefs);
    Input::reset();
    Application::clearOpenedURLs();
    GuiDrawList::of(world);
    installSceneFiles(world, loader);
  }
  ~MissionTest() override { PreferenceStore::setCurrent(nullptr); }

  // Whether enter() keeps the units and scenery of the level files.
  bool levelUnits = false;

  // Enters the mission scene as the menu would, with level and helicopter chosen.
  void enter(int level = 1, int heli = 0) {
    MainMenuManager::currentLevel = level;
    MainMenuManager::CurrentHeli = heli;
    ASSERT_TRUE(world.loadSceneNow(2));
    ASSERT_EQ(log.errors(), 0) << log.lines().front().text;
    if (!levelUnits) emptyLevels();
    gm = world.findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    step();  // the mission begins before the first frame's updates
  }
  // Switches off what the level files put in every level (units, scenery)
  // before anything starts, so a test places the only units there are.
  void emptyLevels() {
    GameObject* levels = world.find("AllLevelsParent");
    ASSERT_NE(levels, nullptr);
    Transform& all = levels->transform();
    for (int i = 0; i < all.childCount(); ++i) {
      Transform& level = all.getChild(i);
      for (int j = 0; j < level.childCount(); ++j) level.getChild(j).gameObject().setActive(false);
    }
  }
  void click(const std::string& name) {
    Button* b = findClickableButton(world, name);
    ASSERT_NE(b, nullptr) << "no clickable button " << name;
    b->click();
  }
  void play() {
    click("1");
    step();
  }
  void pressBack() {
    Input::beginFrame();
    Input::setKey(keycode::kEscape, true);
    Input::setKey(keycode::kEscape, false);
    world.frame(kFrame);
    Input::beginFrame();
  }
  bool active(const char* path) const {
    GameObject* g = world.findByPath(path);
    return g && g->activeInHierarchy();
  }
  ValuesSettingScript& counters() { return *gm->valuesSettingScript; }
  HelicopterController& heli() { return *gm->flownHelicopter(); }

  PreferenceStore prefs;  // in memory
  ComponentRegistry registry;
  SceneLoader loader;
  GameManager* gm = nullptr;
};

}  // namespace kestrel::test
