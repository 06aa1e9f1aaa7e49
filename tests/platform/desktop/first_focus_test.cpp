// Every screen of the real game opens with its first button chosen and shown
// so, and the first Enter clicks it: the menu's panels, the hangar's message,
// and the mission's briefing, pause, failure, completion and ending.

#include <SDL_events.h>
#include <gtest/gtest.h>

#include "mission/mission_fixture.h"
#include "mission/mission_results.h"
#include "platform/desktop/desktop_input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::test {
namespace {

class FirstFocusTest : public MissionTest {
 protected:
  void press(SDL_Keycode sym) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.sym = sym;
      devices.handle(e, world, 1);
    }
  }
  // A frame as the window game runs it: the devices see the state, then the world steps.
  void frame() {
    Input::beginFrame();
    GameManager* g = world.findObjectOfType<GameManager>();
    devices.update(world, desktop::FlightMode::Buttons, g && g->CurrentGameState == State::GamePlay, 1280,
                   720);
    step();
  }
  // `panel` is up with its first reachable button (in the screen's order, one
  // marked FirstChoice before the others) chosen and highlighted.
  Button* expectFocusedOn(const char* panel) {
    // Two frames: panels swap in the pass of delayed calls after the frame that asked for them.
    frame();
    frame();
    GameObject* p = world.findByPath(panel);
    EXPECT_TRUE(p && p->activeInHierarchy()) << panel;
    if (!p) return nullptr;
    Button* first = nullptr;
    for (Button* b : p->getComponentsInChildren<Button>()) {
      const Vector2 at = b->gameObject().getComponent<UIRect>()->screenRect().center();
      if (b->interactable && b->isActiveAndEnabled() && hitTest(world, at) == b) {
        const bool marked = b->gameObject().getComponent<FirstChoice>();
        if (!first || marked) first = b;
        if (marked) break;
      }
    }
    EXPECT_NE(first, nullptr) << panel << " has no button to choose";
    EXPECT_EQ(UiFocus::of(world).focused(), first) << panel;
    if (first) {
      EXPECT_TRUE(EventSystem::of(world).isHovered(*first)) << panel;
    }
    return first;
  }
  // The first Enter clicks the chosen button.
  void enterClicks(Button* b) {
    ASSERT_NE(b, nullptr);
    const unsigned before = b->clickCount();
    press(SDLK_RETURN);
    EXPECT_EQ(b->clickCount(), before + 1) << b->gameObject().path();
    frame();
  }

  desktop::DesktopInput devices;
};

TEST_F(FirstFocusTest, TheMenusPanelsOpenWithTheirFirstButtonChosen) {
  ASSERT_TRUE(world.loadSceneNow(1));
  Button* play = expectFocusedOn("Canvas/MainMenuPanel");
  enterClicks(play);
  EXPECT_TRUE(active("Canvas/GunSelectionPanel")) << "the first Enter on the main menu opens the hangar";

  enterClicks(expectFocusedOn("Canvas/GunSelectionPanel"));
  EXPECT_TRUE(active("Canvas/LevelsPanel")) << "the hangar opens at SELECT, marked as its first choice";
  expectFocusedOn("Canvas/LevelsPanel");
  click("6");
  // A refused purchase: the message is chosen, and gives the choice back when it closes.
  Button* buy = nullptr;
  for (int i = 0; i < 4 && !buy; ++i) {
    click("11");
    frame();
    buy = findClickableButton(world, "14");
  }
  ASSERT_NE(buy, nullptr) << "a helicopter for sale";
  press(SDLK_DOWN);
  while (UiFocus::of(world).focused() != buy) press(SDLK_DOWN);
  const unsigned bought = buy->clickCount();
  press(SDLK_RETURN);
  ASSERT_EQ(buy->clickCount(), bought + 1);
  enterClicks(expectFocusedOn("Canvas/GunSelectionPanel/NotEnoughCashPanel"));
  EXPECT_FALSE(active("Canvas/GunSelectionPanel/NotEnoughCashPanel"));
  EXPECT_EQ(UiFocus::of(world).focused(), buy);

  click("6");
  expectFocusedOn("Canvas/MainMenuPanel");
  click("7");
  enterClicks(expectFocusedOn("Canvas/SettingPanel"));
  click("6");
  frame();
  pressBack();
  // The question opens at NO, so a stray Escape and Enter never quit the game.
  Button* no = expectFocusedOn("Canvas/ExitPanel");
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(no->gameObject().name(), "6");
  click("6");
  click("1");
  for (int i = 0; i < 4 && !findClickableButton(world, "8"); ++i) click("11");  // an owned one
  click("8");
  enterClicks(expectFocusedOn("Canvas/LevelsPanel"));
  EXPECT_TRUE(active("Canvas/LoadingPanel")) << "the first Enter starts level 1";
}

TEST_F(FirstFocusTest, TheMissionsPanelsOpenWithTheirFirstButtonChosenAndNoneInFlight) {
  enter();
  enterClicks(expectFocusedOn("Canvas/BeforeGamePlayPanel"));
  ASSERT_EQ(gm->CurrentGameState, State::GamePlay);
  frame();
  EXPECT_EQ(UiFocus::of(world).focused(), nullptr) << "nothing of the HUD chosen in flight";

  gm->IsGamePause();
  enterClicks(expectFocusedOn("Canvas/GamePausePanel"));
  EXPECT_EQ(gm->CurrentGameState, State::GamePlay) << "the first Enter resumes";

  gm->SetDamageToPlayerHealth(1e6f);
  run(1.5f);
  expectFocusedOn("Canvas/GameFailPanel");

  enter();
  play();
  gm->IsGameComplete();
  run(1.5f);
  expectFocusedOn("Canvas/GameCompletePanel");

  const int last = world.find("AllLevelsParent")->transform().childCount();
  enter(last);
  play();
  gm->IsGameComplete();
  run(1.5f + world.findObjectOfType<MissionResults>()->endingDelay);
  expectFocusedOn("Canvas/CampaignCompletePanel");
}

}  // namespace
}  // namespace kestrel::test
