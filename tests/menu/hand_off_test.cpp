// The menu and the mission scene handing over to each other: the level and
// helicopter chosen, the way back to the level panel, and a mission left from
// its pause panel (time scale 0) whose menu must still start the next level.

#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace kestrel::test {
namespace {

class HandOffTest : public MenuTest {
 protected:
  // From the level panel: a level button, then the mission scene 1 s later.
  void startLevel(int level) {
    click("Level" + std::to_string(level));
    run(1.05f);
    ASSERT_EQ(world.sceneIndex(), kMissionScene);
    step();
    ASSERT_NE(mission(), nullptr);
  }
  // Back from the mission as its button `name` does, to the menu's first frame.
  void leaveMission(const std::string& name) {
    mission()->OnButtonClick(name);
    step();
    ASSERT_EQ(world.sceneIndex(), kMenuScene);
    step();
    ASSERT_NE(menu(), nullptr);
  }
  std::string flown() { return mission()->MyPlayer->name(); }
};

TEST_F(HandOffTest, TheLevelStartedFliesTheHelicopterConfirmedWhateverTheHangarShowedLast) {
  prefs.setInt(prefkeys::kTotalCash, 100000);
  enterMenu();
  click("1");
  click("11");  // helicopter 1: buy and confirm it
  click("14");
  click("8");
  ASSERT_EQ(shownPanel(), "LevelsPanel");
  pressBack();  // to the hangar, and on to helicopter 3
  click("11");
  click("11");
  ASSERT_EQ(MainMenuManager::CurrentHeli, 3);
  ASSERT_EQ(shownHeli(), 3);
  // The menu comes back at its level panel (as after a mission), still showing 3.
  MainMenuManager::IsFromGamePlay = true;
  enterMenu();
  ASSERT_EQ(shownPanel(), "LevelsPanel");
  ASSERT_EQ(shownHeli(), 3);
  startLevel(1);
  EXPECT_EQ(MainMenuManager::CurrentHeli, 1);
  EXPECT_EQ(flown(), "Heli1");
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(HandOffTest, AfterLeavingForTheLevelsEveryVisitOpensAtTheLevelPanel) {
  prefs.setInt(prefkeys::kLevels, 2);
  enterMenu();
  click("1");
  click("8");
  startLevel(2);
  leaveMission("5");
  EXPECT_EQ(shownPanel(), "LevelsPanel");
  // Later visits, whichever way the mission is left.
  for (const char* leave : {"3", "3", "5"}) {
    SCOPED_TRACE(leave);
    startLevel(3);
    leaveMission(leave);
    EXPECT_EQ(shownPanel(), "LevelsPanel");
  }
  EXPECT_EQ(log.errors(), 0);
}

// Pausing sets the time scale to 0; the menu begins at 1, so its delayed
// start of the next level runs.
TEST_F(HandOffTest, AMissionLeftFromItsPauseStillStartsTheNextLevel) {
  for (const char* leave : {"5", "3"}) {
    SCOPED_TRACE(leave);
    MainMenuManager::resetHandOff();
    enterMenu();
    click("1");
    click("8");
    startLevel(1);
    click("1");  // play
    step();
    click("6");  // pause
    step(2);
    ASSERT_EQ(mission()->CurrentGameState, GameManager::GameState::GamePause);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    leaveMission(leave);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    if (std::string(leave) == "3") {
      ASSERT_EQ(shownPanel(), "MainMenuPanel");
      click("1");
      click("8");
    }
    ASSERT_EQ(shownPanel(), "LevelsPanel");
    startLevel(1);
    EXPECT_EQ(mission()->CurrentGameState, GameManager::GameState::BeforeGamePlay);
  }
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace kestrel::test
