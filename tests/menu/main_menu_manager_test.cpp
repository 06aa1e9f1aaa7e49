/*
 * Drives the main menu through its buttons and the back key, from the first visit to the start of
 * a mission. Tests write preferences and the menu's static hand-off values first, because the menu
 * reads them as it starts; enterMenu() then brings the scene up, and clicks lead from the hangar
 * to the levels and the loading panel. Stored values are looked at in two places: `prefs` for
 * those in memory, savedPrefs() for those already in the file. The difference between the two
 * shows which actions save at once. Static values outlive the scene, so tests that enter the menu
 * repeatedly reset them where they matter.
 */
#include "menu/main_menu_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "menu/menu_widgets.h"
#include "menu_fixture.h"
#include "mission/store_links.h"
#include "platform/audio/audio_listener.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

namespace kestrel::test {
namespace {

// Logged for a button name the menu does not know. Counting it tells a rejected name from one that
// is accepted and does nothing.
constexpr const char* kAssign = "Assign button name or number";

class MainMenuTest : public MenuTest {
 protected:
  // The listener's volume is static, and a test that ends with the sound off would silence those
  // after it.
  ~MainMenuTest() override { AudioListener::setVolume(1); }

  void openHangar() {
    click("1");
    step();
  }
  // Button 8 confirms the helicopter shown and saves it, so the one on the stand must be owned;
  // helicopter 0 is, from the first visit on.
  void openLevels() {
    openHangar();
    click("8");
    step();
  }
  // Returns the label's live text, so the reference follows later changes and must not be kept
  // past the scene.
  const std::string& priceText() {
    return object("Canvas/GunSelectionPanel/PriceTxtAndLock")
        .transform()
        .getChild(0)
        .getChild(0)
        .gameObject()
        .getComponent<Text>()
        ->text;
  }
  // Buy/next/price as the hangar shows them for the helicopter on the stand.
  void expectOffer(bool owned) {
    EXPECT_EQ(menu()->BuyBtn->activeSelf(), !owned);
    EXPECT_EQ(menu()->NextBtn->activeSelf(), owned);
    EXPECT_EQ(menu()->PriceTxtAndLock->activeSelf(), !owned);
  }
};

TEST_F(MainMenuTest, BeginsAtTheMainMenuInRealTimeWithTheCashShown) {
  // The time scale survives a change of scene; left at 0, the menu's delayed actions would never
  // come due.
  Time::setTimeScale(0);  // as a paused mission leaves it
  prefs.setInt(prefkeys::kTotalCash, 1234);
  enterMenu();
  EXPECT_EQ(shownPanel(), "MainMenuPanel");
  EXPECT_FALSE(active("Canvas/GunSelectionPanel/NotEnoughCashPanel"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(shownHeli(), 0);
  // Guards the loop below, which would pass without checking anything if the list were empty.
  ASSERT_GE(menu()->TotalCashTxt.size(), 2u);
  for (const Ref<Text>& label : menu()->TotalCashTxt) EXPECT_EQ(label->text, "1234");
  EXPECT_EQ(log.count(kAssign), 0);
}

TEST_F(MainMenuTest, HelicopterZeroIsOwnedFromTheFirstVisitAndSavedAtOnce) {
  struct Case {
    const char* name;
    std::optional<int> stored;  // "heli0" before the visit
    int after;
    bool saved;  // the visit itself wrote the file
  };
  // Only a missing value is turned into ownership. A stored 0 stays 0, and neither stored value
  // causes a write.
  const Case cases[] = {
      {"absent", std::nullopt, 1, true}, {"sold back", 0, 0, false}, {"owned", 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // File and memory are both cleared, so "heli0" in the file can only come from this visit. The
    // setInt() below stays in memory, which is why the "owned" row expects nothing saved.
    std::filesystem::remove(dir / "prefs.json");
    prefs.deleteAll();
    if (c.stored) prefs.setInt(prefkeys::heli(0), *c.stored);
    enterMenu();
    EXPECT_EQ(prefs.getInt(prefkeys::heli(0)), c.after);
    EXPECT_EQ(savedPrefs().contains("heli0"), c.saved);
    if (c.saved) {
      EXPECT_EQ(savedPrefs()["heli0"], 1);
    }
  }
}

TEST_F(MainMenuTest, TheSoundSwitchFollowsTheStoredSetting) {
  struct Case {
    std::optional<int> sound;
    bool on;
  };
  // The stored number means muted: 0 or nothing is on, and any other value tried, 7 as well as 1,
  // is off.
  for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{7, false}}) {
    SCOPED_TRACE(c.sound ? std::to_string(*c.sound) : "absent");
    prefs.deleteAll();
    if (c.sound) prefs.setInt(prefkeys::kSound, *c.sound);
    // Neither 0 nor 1, so that the menu has to set the volume in both outcomes.
    AudioListener::setVolume(0.5f);
    enterMenu();
    EXPECT_EQ(menu()->SoundOnBtn->activeSelf(), c.on);
    EXPECT_EQ(menu()->SoundOffBtn->activeSelf(), !c.on);
    EXPECT_EQ(AudioListener::volume(), c.on ? 1.0f : 0.0f);
  }
}

TEST_F(MainMenuTest, TheSoundButtonsSwitchAndSaveWithTheNextFlush) {
  enterMenu();
  click("7");
  EXPECT_EQ(shownPanel(), "SettingPanel");
  click("4");
  EXPECT_EQ(prefs.getInt(prefkeys::kSound), 1);
  EXPECT_FALSE(menu()->SoundOnBtn->activeSelf());
  EXPECT_TRUE(menu()->SoundOffBtn->activeSelf());
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  // Memory already holds the 1 while the file lacks the key: the switch leaves writing to a later
  // save.
  EXPECT_FALSE(savedPrefs().contains("sound"));  // not flushed by the switch
  click("5");
  EXPECT_EQ(prefs.getInt(prefkeys::kSound), 0);
  EXPECT_TRUE(menu()->SoundOnBtn->activeSelf());
  EXPECT_FALSE(menu()->SoundOffBtn->activeSelf());
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(MainMenuTest, OpensAtTheLevelPanelOnceAMissionWasLeftForItsLevels) {
  // Set before entering, since it decides which panel the menu opens with.
  MainMenuManager::IsFromGamePlay = true;
  enterMenu();
  EXPECT_EQ(shownPanel(), "LevelsPanel");
  EXPECT_TRUE(MainMenuManager::IsFromGamePlay);  // never cleared
}

// The back key and the button "6" walk the same chain.
TEST_F(MainMenuTest, BackWalksThePanelsAndWaitsOnTheLoadingPanel) {
  // The rows form one walk, each starting where the one before ended. A row with a null `after`
  // skips the back step: the fifth stays in the hangar so that "8" can go on to the levels.
  struct Step {
    const char* click;  // a button first, or null
    const char* before;
    const char* after;  // after back
  };
  const Step steps[] = {
      {nullptr, "MainMenuPanel", "ExitPanel"},
      {nullptr, "ExitPanel", "MainMenuPanel"},
      {"1", "GunSelectionPanel", "MainMenuPanel"},
      {"7", "SettingPanel", "MainMenuPanel"},
      {"1", "GunSelectionPanel", nullptr},
      {"8", "LevelsPanel", "GunSelectionPanel"},
      {"8", "LevelsPanel", nullptr},
      {"Level1", "LoadingPanel", "LoadingPanel"},
  };
  // The walk ends on the loading panel with hand-off values set, so the second pass needs them
  // reset and the scene entered afresh.
  for (bool byButton : {false, true}) {
    SCOPED_TRACE(byButton ? "button 6" : "back key");
    MainMenuManager::resetHandOff();
    enterMenu();
    for (const Step& s : steps) {
      if (s.click) click(s.click);
      step();
      ASSERT_EQ(shownPanel(), s.before) << "after " << (s.click ? s.click : "nothing");
      if (!s.after) continue;
      if (!byButton)
        pressBack();
      else if (clickable("6"))
        click("6");
      else
        menu()->OnButtonClick("6");  // the loading panel has no back button
      EXPECT_EQ(shownPanel(), s.after) << "back from " << s.before;
    }
  }
}

TEST_F(MainMenuTest, NamesOutsideTheTableAreLoggedAndSixteenToThirtyAreSilent) {
  enterMenu();
  // A name must be the number exactly: a leading zero, a trailing space or a letter after the
  // digits is refused, not read as 15, 1 or 13. "Level1" is refused here too, as level buttons do
  // not go through this table.
  for (const char* name : {"0", "31", "99", "015", "1 ", "", "Level1", "13a", "one"}) {
    log.clear();
    menu()->OnButtonClick(name);
    EXPECT_EQ(log.count(kAssign), 1) << "'" << name << "'";
    EXPECT_EQ(shownPanel(), "MainMenuPanel") << "'" << name << "'";
  }
  log.clear();
  // These numbers are accepted without any effect: no line in the log and no change of panel.
  for (int n = 16; n <= 30; ++n) menu()->OnButtonClick(std::to_string(n));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(shownPanel(), "MainMenuPanel");
}

TEST_F(MainMenuTest, StorePagesAndQuit) {
  enterMenu();
  click("2");
  click("3");
  ASSERT_EQ(Application::openedURLs().size(), 2u);
  EXPECT_EQ(Application::openedURLs()[0], developerPageUrl());
  EXPECT_EQ(Application::openedURLs()[1], applicationPageUrl());
  EXPECT_FALSE(world.quitRequested());
  // Quitting takes two steps: the back button on the main menu asks, and only button 10 on that
  // panel requests it.
  click("6");  // the exit question
  click("10");
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(MainMenuTest, BrowsingWrapsAroundAndNamesTheHelicopterShown) {
  struct Case {
    int from;
    const char* button;
    int to;
  };
  const int last = 3;
  // Both ends are covered: next from 3 gives 0, and previous from 0 gives 3.
  const Case cases[] = {{last, "11", 0}, {0, "12", last}, {0, "11", 1}, {2, "12", 1}, {1, "11", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
    // Static, so it can be set before the scene exists; the hangar then opens at this helicopter.
    MainMenuManager::CurrentHeli = c.from;
    enterMenu();
    // The wrap rows are only right for four helicopters, so a hangar of another size stops here.
    ASSERT_EQ(menu()->AllWeaponsParent->transform().childCount(), last + 1);
    openHangar();
    EXPECT_EQ(shownHeli(), c.from);
    click(c.button);
    step();
    EXPECT_EQ(MainMenuManager::CurrentHeli, c.to);
    EXPECT_EQ(shownHeli(), c.to);
    // With nothing bought, helicopter 0 alone is owned, so the others must show their price.
    expectOffer(c.to == 0);
    const GameObject& heli = menu()->AllWeaponsParent->transform().getChild(c.to).gameObject();
    EXPECT_EQ(object("Canvas/GunSelectionPanel/Nameplate/Name").getComponent<Text>()->text,
              heli.getComponent<HangarDisplay>()->displayName);
  }
}

TEST_F(MainMenuTest, TheHangarOffersToBuyWhatIsNotOwnedAtItsPrice) {
  // Owned out of order, so that the offer has to follow each helicopter's own entry and not a
  // count of purchases.
  prefs.setInt(prefkeys::heli(2), 1);
  enterMenu();
  openHangar();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shownHeli(), i);
    const bool owned = i == 0 || i == 2;
    expectOffer(owned);
    if (!owned) {
      EXPECT_EQ(priceText(), std::to_string(menu()->PricesOfHeli[i]));
    }
    click("11");
  }
  // Four clicks from 0 go through 1, 2 and 3 and back to 0.
  EXPECT_EQ(shownHeli(), 0);
}

TEST_F(MainMenuTest, APurchaseNeedsTheCashAndSavesOwnershipAndBalanceInOneFlush) {
  struct Case {
    int extra;  // cash beyond the price
    bool bought;
  };
  // The boundary is the exact price: it is enough and leaves 0, one less buys nothing, and 700
  // over leaves 700.
  for (const Case& c : {Case{0, true}, Case{-1, false}, Case{700, true}}) {
    SCOPED_TRACE(c.extra);
    std::filesystem::remove(dir / "prefs.json");
    prefs.deleteAll();
    MainMenuManager::CurrentHeli = 1;
    enterMenu();
    const int price = menu()->PricesOfHeli[1];
    // Set after entering, because the price is known only from the loaded scene. It stays in
    // memory, so a refused purchase must leave the file without it.
    prefs.setInt(prefkeys::kTotalCash, price + c.extra);
    // Taken after the visit has saved helicopter 0, so that any later difference comes from the
    // purchase.
    const nlohmann::json before = savedPrefs();
    openHangar();
    click("14");
    step();
    EXPECT_EQ(active("Canvas/GunSelectionPanel/NotEnoughCashPanel"), !c.bought);
    if (!c.bought) {
      EXPECT_EQ(prefs.getInt(prefkeys::heli(1)), 0);
      EXPECT_EQ(prefs.getInt(prefkeys::kTotalCash), price + c.extra);
      EXPECT_EQ(savedPrefs(), before);  // nothing written
      expectOffer(false);
      continue;
    }
    const nlohmann::json saved = savedPrefs();
    // Read from the file, not from memory: ownership and the reduced balance must both be there,
    // or a restart could keep one without the other.
    EXPECT_EQ(saved.value("heli1", -1), 1);
    EXPECT_EQ(saved.value("TotalCash", -1), c.extra);
    expectOffer(true);
    for (const Ref<Text>& label : menu()->TotalCashTxt) EXPECT_EQ(label->text, std::to_string(c.extra));
  }
}

TEST_F(MainMenuTest, TheNotEnoughCashMessageGoesByItselfOrByItsButton) {
  // Not owned and with no cash stored, so buying is sure to be refused.
  MainMenuManager::CurrentHeli = 3;
  enterMenu();
  openHangar();
  const std::string message = "Canvas/GunSelectionPanel/NotEnoughCashPanel";
  click("14");
  step();
  EXPECT_TRUE(active(message));
  // The message is still up after 3.5 s and gone after 4.5 s, which brackets its time without
  // fixing the exact frame.
  run(3.5f);
  EXPECT_TRUE(active(message));
  run(1.0f);
  EXPECT_FALSE(active(message));
  // Shown again, to see that it can come back after closing by itself, and that its button closes
  // the message alone, not the hangar.
  click("14");
  step();
  ASSERT_TRUE(active(message));
  click("OK");
  EXPECT_FALSE(active(message));
  EXPECT_EQ(shownPanel(), "GunSelectionPanel");
}

TEST_F(MainMenuTest, ConfirmingSavesTheHelicopterAndOpensTheLevels) {
  prefs.setInt(prefkeys::heli(2), 1);
  MainMenuManager::CurrentHeli = 2;
  enterMenu();
  openHangar();
  click("8");
  EXPECT_EQ(shownPanel(), "LevelsPanel");
  // The mission takes its helicopter from the saved choice, so the file must hold it by the time
  // the levels appear.
  EXPECT_EQ(savedPrefs().value("currentHeli", -1), 2);
}

// With n levels completed, n + 1 are open: 2 completed open 3. The count stops at the number of
// buttons, and INT_MAX must open them all although adding 1 to it would overflow an int.
TEST_F(MainMenuTest, LevelsOpenOneByOne) {
  // One level more than the scene has, to see the last one locked too.
  struct Case {
    int levels;  // completed
    int open;    // buttons that open; -1: every one
  };
  // A negative saved count reads as none completed, not as every level locked.
  for (const Case& c :
       {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{99, -1}, Case{INT_MAX, -1}, Case{-5, 1}}) {
    SCOPED_TRACE("levels " + std::to_string(c.levels));
    prefs.setInt(prefkeys::kLevels, c.levels);
    // Loaded without running a frame, so that the extra level can be added before the menu sets up
    // its buttons.
    ASSERT_TRUE(world.loadSceneNow(kMenuScene));
    Transform& all = object("Canvas/LevelsPanel/AllLevelsParent").transform();
    const int built = all.childCount();
    ASSERT_GE(built, 4);
    GameObject& extra =
        world.instantiate(all.getChild(built - 1).gameObject(), Vector3(), Quaternion::identity(), &all);
    // The copy needs the name that goes with its place, since a level is started by its button's
    // name.
    extra.setName("Level" + std::to_string(built + 1));
    step();
    openLevels();
    ASSERT_EQ(all.childCount(), built + 1);
    const int opens = c.open < 0 ? built + 1 : c.open;
    for (int i = 0; i < built + 1; ++i) {
      GameObject& level = all.getChild(i).gameObject();
      const bool open = i < opens;
      // The first child is the number, taken from the button's place in the list, and the second
      // is the lock.
      EXPECT_EQ(level.transform().getChild(0).gameObject().getComponent<Text>()->text, std::to_string(i + 1));
      EXPECT_EQ(level.transform().getChild(1).gameObject().activeSelf(), !open) << "lock of level " << i + 1;
      EXPECT_EQ(level.getComponent<Button>()->interactable, open) << "level " << i + 1;
      // Checked besides `interactable`, because a button can be enabled and still be out of reach
      // on the screen.
      EXPECT_EQ(clickable("Level" + std::to_string(i + 1)), open) << "level " << i + 1;
    }
  }
}

TEST_F(MainMenuTest, ALevelButtonLoadsTheMissionOneSecondLater) {
  // Two completed levels open the first three, which are those tried below.
  prefs.setInt(prefkeys::kLevels, 2);
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    MainMenuManager::resetHandOff();
    enterMenu();
    openLevels();
    log.clear();
    click("Level" + std::to_string(level));
    EXPECT_EQ(shownPanel(), "LoadingPanel");
    EXPECT_EQ(MainMenuManager::currentLevel, level);
    EXPECT_EQ(log.count("Current Level: " + std::to_string(level)), 1);
    // 0.95 s is still in the menu and 1.05 s is in the mission, so the delay lies between the two.
    run(0.95f);
    EXPECT_EQ(world.sceneIndex(), kMenuScene);
    run(0.1f);
    ASSERT_EQ(world.sceneIndex(), kMissionScene);
    step();
    ASSERT_NE(mission(), nullptr);
    // The level chosen in the menu must be the one active in the mission, which shows that the
    // static value made it across.
    EXPECT_TRUE(active("AllLevelsParent/Level" + std::to_string(level)));
    EXPECT_EQ(log.errors(), 0);
  }
}

// A saved helicopter the hangar does not have is read as none confirmed:
// helicopter 0 flies, with one line saying why, instead of a mission without one.
TEST_F(MainMenuTest, ASavedHelicopterOutsideTheHangarFliesTheFirstOne) {
  // One value past the end and one below zero, as both would be bad indexes into the list of
  // helicopters.
  for (int saved : {99, -1}) {
    SCOPED_TRACE(saved);
    log.clear();
    prefs.setInt(prefkeys::kLevels, 1);
    MainMenuManager::resetHandOff();
    enterMenu();
    openLevels();  // through the hangar, which saves its choice: the damage comes after
    prefs.setInt(prefkeys::kCurrentHeli, saved);
    log.clear();
    click("Level1");
    // The saved value is corrected at the click, before the scene changes, so the mission starts
    // with a valid number.
    EXPECT_EQ(log.errors(), 1);
    EXPECT_EQ(MainMenuManager::CurrentHeli, 0);
    run(1.1f);
    ASSERT_EQ(world.sceneIndex(), kMissionScene);
    step();
    run(0.5f);
    ASSERT_NE(mission(), nullptr);
    // Still the one line from the click: the mission ran for half a second and added none.
    EXPECT_EQ(log.errors(), 1);
  }
}

TEST_F(MainMenuTest, TwoLevelButtonsOfOneNameBothStartTheLaterLevel) {
  prefs.setInt(prefkeys::kLevels, 2);
  for (int pressed : {0, 2}) {
    SCOPED_TRACE(pressed);
    MainMenuManager::resetHandOff();
    enterMenu();
    Transform& all = menu()->AllLevelsParent->transform();
    // The first button now shares its name with the third, so the name and the place in the list
    // disagree.
    all.getChild(0).gameObject().setName("Level3");
    openLevels();
    log.clear();
    // Pressed through its place in the list, as a lookup by name could not tell the two apart. The
    // level follows the name: pressing the first button starts level 3.
    ASSERT_TRUE(all.getChild(pressed).gameObject().getComponent<Button>()->click());
    EXPECT_EQ(MainMenuManager::currentLevel, 3);
    EXPECT_EQ(log.count("Current Level: 3"), 1);
  }
}

TEST_F(MainMenuTest, ALevelButtonWithNothingSelectedStopsAtTheMissingSelection) {
  enterMenu();
  openLevels();
  // The pressed level is read from the event system's selection, not passed along with the
  // message.
  EventSystem::setSelected(nullptr);
  log.clear();
  // Called as the button would, so the engine's error report applies.
  object("Canvas/LevelsPanel/AllLevelsParent/Level1").getComponent<ButtonMessage>()->Send();
  EXPECT_EQ(log.errors(), 1);
  // The missing selection stops the handler before it shows the loading panel or logs a level, so
  // the player stays where a level can be chosen.
  EXPECT_EQ(shownPanel(), "LevelsPanel");
  EXPECT_EQ(log.count("Current Level: ", true), 0);
}

}  // namespace
}  // namespace kestrel::test
