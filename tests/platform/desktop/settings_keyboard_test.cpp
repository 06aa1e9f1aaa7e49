// The settings panel's rows are reached from the keyboard as any screen's
// buttons are (the controller's D-pad walks the same list): arrows choose a
// row's button, Enter changes its setting.

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "menu/settings_panel.h"
#include "platform/core/content.h"
#include "platform/desktop/desktop_input.h"
#include "platform/input/input.h"
#include "platform/prefs/settings_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::test {
namespace {

class SettingsKeyboardTest : public UiTest {
 protected:
  SettingsKeyboardTest() {
    Input::reset();
    SettingsStore::setCurrent(&settings);
    Content::setDir(KESTREL_CONTENT_DIR);
    GameObject& c = canvas("Canvas");
    GameObject& rows = rect("Rows", c, {900, 400});
    rows.addComponent<SettingsPanel>();
    step();
    devices.update(world, desktop::FlightMode::Buttons, false, 1280, 720);
  }
  ~SettingsKeyboardTest() override {
    SettingsStore::setCurrent(nullptr);
    Input::reset();
  }

  void press(SDL_Keycode sym) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.sym = sym;
      devices.handle(e, world, 1);
    }
    step();
  }
  // Arrows down until the named button is the chosen one; false if it never is.
  bool choose(const std::string& name) {
    for (int i = 0; i < 40; ++i) {
      if (Button* b = findClickableButton(world, name); b && EventSystem::of(world).isHovered(*b))
        return true;
      press(SDLK_DOWN);
    }
    return false;
  }

  SettingsStore settings;
  desktop::DesktopInput devices;
};

TEST_F(SettingsKeyboardTest, ArrowsReachARowAndEnterChangesIt) {
  ASSERT_TRUE(choose("audio.effects-"));
  press(SDLK_RETURN);
  press(SDLK_RETURN);
  EXPECT_DOUBLE_EQ(settings.number("audio.effects"), 0.8);

  ASSERT_TRUE(choose("page.display"));
  press(SDLK_RETURN);
  ASSERT_TRUE(choose("hud.colourSafeMarkers"));
  press(SDLK_RETURN);
  EXPECT_TRUE(settings.flag("hud.colourSafeMarkers"));
}

}  // namespace
}  // namespace kestrel::test
