#pragma once
// The real menu scene (and the mission scene it hands over to) from
// content/, in a fresh world with fresh hand-off values, fresh local ad
// networks whose loads and ads take a known time, and a preference store of
// its own in a scratch folder, so tests can see what reached the file.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ads/ads_manager.h"
#include "game/game_components.h"
#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "mission/pref_keys.h"
#include "platform/core/content.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/runner/launch_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ad_networks.h"
#include "platform/services/ad_settings.h"
#include "platform/services/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_draw_list.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::test {

constexpr int kMenuScene = 1, kMissionScene = 2;

class MenuTest : public WorldTest {
 protected:
  static constexpr float kAdLoad = 0.5f, kAd = 2;

  MenuTest() : loader(KESTREL_CONTENT_DIR, registry) {
    registerGameComponents(registry);
    Content::setDir(KESTREL_CONTENT_DIR);
    AdSettings::reload();
    useAdNetworks(LocalAdOutcome::Fill);
    AdsManager::_instance.reset();
    MainMenuManager::resetHandOff();
    LaunchSettings::current() = {};
    PreferenceStore::setCurrent(&prefs);
    Input::reset();
    Application::clearOpenedURLs();
    GuiDrawList::of(world);
    installSceneFiles(world, loader);
  }
  ~MenuTest() override {
    PreferenceStore::setCurrent(nullptr);
    Input::reset();
    AdNetworks::useLocal();
  }

  // Before the menu's ad manager begins: the networks are chosen at start-up.
  static void useAdNetworks(LocalAdOutcome outcome) {
    LocalAdBehaviour b;
    b.outcome = outcome;
    b.loadSeconds = kAdLoad;
    b.slowLoadSeconds = 4 * kAdLoad;
    b.adSeconds = kAd;
    AdNetworks::useLocal(b);
  }

  // Loads the menu scene and runs its first frame (the menu begins before it).
  void enterMenu() {
    ASSERT_TRUE(world.loadSceneNow(kMenuScene));
    ASSERT_EQ(log.errors(), 0) << log.lines().front().text;
    step();
    ASSERT_NE(menu(), nullptr);
  }
  MainMenuManager* menu() const { return world.findObjectOfType<MainMenuManager>(); }
  GameManager* mission() const { return world.findObjectOfType<GameManager>(); }

  // Clicks as a player would: the active, clickable button of that name.
  void click(const std::string& name) {
    Button* b = findClickableButton(world, name);
    ASSERT_NE(b, nullptr) << "no clickable button " << name;
    b->click();
  }
  bool clickable(const std::string& name) { return findClickableButton(world, name) != nullptr; }
  void pressBack() {
    Input::beginFrame();
    Input::setKey(keycode::kEscape, true);
    Input::setKey(keycode::kEscape, false);
    world.frame(kFrame);
    Input::beginFrame();
  }
  bool active(const std::string& path) const {
    GameObject* g = world.findByPath(path);
    return g && g->activeInHierarchy();
  }
  GameObject& object(const std::string& path) const {
    GameObject* g = world.findByPath(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
  }
  // The one panel of the menu's six that is shown, or "" for none (or several).
  // The not-enough-cash message lies over the hangar and is not counted.
  std::string shownPanel() const;
  // The hangar index shown (the active child of AllWeaponsParent), -1 for none or several.
  int shownHeli() const;

  // The preference file as the last flush left it.
  nlohmann::json savedPrefs() const {
    auto text = readFile(dir / "prefs.json");
    if (!text) return nlohmann::json::object();
    return nlohmann::json::parse(*text, nullptr, false);
  }

  TempDir dir{"kestrel-menu-test"};
  PreferenceStore prefs{dir.path()};
  ComponentRegistry registry;
  SceneLoader loader;
};

inline constexpr const char* kPanels[] = {"MainMenuPanel",     "ExitPanel",    "LevelsPanel",
                                          "GunSelectionPanel", "SettingPanel", "LoadingPanel"};

inline std::string MenuTest::shownPanel() const {
  const MainMenuManager* m = menu();
  if (!m) return "";
  const Ref<GameObject>* refs[] = {&m->MainMenuPanel,     &m->ExitPanel,    &m->LevelsPanel,
                                   &m->GunSelectionPanel, &m->SettingPanel, &m->LoadingPanel};
  std::string shown;
  for (size_t i = 0; i < std::size(refs); ++i) {
    if (!(*refs[i])->activeInHierarchy()) continue;
    if (!shown.empty()) return "";
    shown = kPanels[i];
  }
  return shown;
}

inline int MenuTest::shownHeli() const {
  const Transform& helis = menu()->AllWeaponsParent->transform();
  int shown = -1;
  for (int i = 0; i < helis.childCount(); ++i) {
    if (!helis.getChild(i).gameObject().activeSelf()) continue;
    if (shown >= 0) return -1;
    shown = i;
  }
  return shown;
}

}  // namespace kestrel::test
