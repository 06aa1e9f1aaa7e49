/*
 * Drives the mission scene through its states: enter() leaves it in the briefing, play() starts
 * it, and buttons, the back key, damage or IsGameComplete() move it on to pause, failure or
 * completion. State is checked apart from the panels, because a panel may switch a frame or a
 * second after the state does. The level and helicopter are handed over in static fields of
 * MainMenuManager, which outlive a scene load. `gm` belongs to the loaded scene, so it has to be
 * looked up again after a reload. The store link encoding is tested on its own, without a scene.
 */
#include "mission/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "mission/pref_keys.h"
#include "mission/store_links.h"
#include "mission_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

namespace kestrel::test {
namespace {

constexpr const char* kPlay = "Canvas/GamePlayPanel";
constexpr const char* kBriefing = "Canvas/BeforeGamePlayPanel";
constexpr const char* kPause = "Canvas/GamePausePanel";
constexpr const char* kFail = "Canvas/GameFailPanel";
constexpr const char* kComplete = "Canvas/GameCompletePanel";

TEST_F(MissionTest, BeginsInTheBriefingWithTheChosenHelicopterAndLevel) {
  // Level first, then helicopter. Levels count from 1 and helicopters from 0, so this pair selects
  // Level2 and Heli2, and the statement for level 2 is at index 1.
  enter(2, 2);
  EXPECT_EQ(gm->CurrentGameState, State::BeforeGamePlay);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(gm->currentPlayerHealth(), 500);
  EXPECT_EQ(gm->HealthSlider->value(), 1.0f);
  EXPECT_TRUE(active(kBriefing));
  for (const char* p : {kPlay, kPause, kFail, kComplete}) EXPECT_FALSE(active(p)) << p;
  EXPECT_EQ(gm->MyPlayer->name(), "Heli2");
  // Exactly one of the four helicopters may be active; the loop below holds the levels to the same
  // rule.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(active(("AllHelisParent/Heli" + std::to_string(i)).c_str()), i == 2);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(active(("AllLevelsParent/Level" + std::to_string(n)).c_str()), n == 2);
  EXPECT_EQ(gm->MissionStatementTxt->text, gm->MissionStatement[1]);
  EXPECT_EQ(gm->MyCamera->name(), "Main Camera");
  ASSERT_TRUE(gm->BlackMaterial);  // handed to wrecks
  EXPECT_EQ(gm->BlackMaterial->name(), "BlackMaterial");
  EXPECT_EQ(heli().CurrentControl, HelicopterController::Control::Buttons);
  EXPECT_TRUE(active("Canvas/GamePlayPanel/ButtonsControl") || !active(kPlay));
  // activeSelf() reads the object's own flag, so this does not pass merely because the play panel
  // around it is hidden.
  EXPECT_FALSE(world.findByPath("Canvas/GamePlayPanel/JoystickControl")->activeSelf());
}

TEST_F(MissionTest, EnteredWithoutTheMenuUsesItsOwnSettings) {
  // Level 3 and helicopter 1, chosen to differ from the zeros passed to enter(), so the checks
  // show which source was used.
  LaunchSettings::current() = {3, 1};
  enter(0, 0);  // no hand-off: the scene's (launch) values are used and written back
  EXPECT_EQ(MainMenuManager::currentLevel, 3);
  EXPECT_EQ(MainMenuManager::CurrentHeli, 1);
  EXPECT_EQ(gm->MyPlayer->name(), "Heli1");
  EXPECT_TRUE(active("AllLevelsParent/Level3"));
}

// Every row of the state table, through the mission's own buttons and the back key.
TEST_F(MissionTest, StateMachine) {
  enter();
  pressBack();  // the briefing ignores the back key
  EXPECT_EQ(gm->CurrentGameState, State::BeforeGamePlay);

  play();
  EXPECT_EQ(gm->CurrentGameState, State::GamePlay);
  EXPECT_TRUE(active(kPlay));
  EXPECT_FALSE(active(kBriefing));

  pressBack();  // pauses
  EXPECT_EQ(gm->CurrentGameState, State::GamePause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(log.count("in pause"), 1);
  step();  // the zero-delay panel switch runs at the next pass, paused as we are
  EXPECT_TRUE(active(kPause));
  EXPECT_FALSE(active(kPlay));

  pressBack();  // resumes, as "4"
  EXPECT_EQ(gm->CurrentGameState, State::GamePlay);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Resuming shows the play panel within the same call, whereas pausing needed a step before its
  // panel appeared.
  EXPECT_TRUE(active(kPlay));
  EXPECT_FALSE(active(kPause));

  click("6");
  step();
  EXPECT_EQ(gm->CurrentGameState, State::GamePause);
  // The log runs on from the start of the test, so a count of one also shows that the earlier
  // pause by the back key did not write this line.
  EXPECT_EQ(log.count("Working"), 1);
  click("4");
  EXPECT_EQ(gm->CurrentGameState, State::GamePlay);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// A script (or a quick player) can click before the scene has shown a frame:
// the mission's own start must not undo that click.
TEST_F(MissionTest, AClickBeforeTheFirstFrameStartsTheMissionLikeAnyOther) {
  // Loads the scene by hand instead of through enter(), so that no step comes between the load and
  // the click.
  MainMenuManager::currentLevel = 1;
  ASSERT_TRUE(world.loadSceneNow(2));
  gm = world.findObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  click("1");
  EXPECT_EQ(gm->CurrentGameState, State::GamePlay);
  // The first frame after the click. If the mission's start ran here, it would put the state back
  // to the briefing.
  step();
  EXPECT_EQ(gm->CurrentGameState, State::GamePlay) << "Start ran once, before the click";
  EXPECT_TRUE(active(kPlay));
  EXPECT_FALSE(active(kBriefing));
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(MissionTest, FailsAtExactlyZeroHealthWithThePanelOneSecondLater) {
  enter();
  // Health starts at 500, so this leaves 400 and the hit of 400 in play lands on exactly 0, the
  // boundary that must already count as failure.
  gm->SetDamageToPlayerHealth(100);  // in the briefing: lowers health, never fails
  EXPECT_EQ(gm->CurrentGameState, State::BeforeGamePlay);
  play();
  gm->SetDamageToPlayerHealth(400);
  EXPECT_EQ(gm->currentPlayerHealth(), 0);
  EXPECT_EQ(gm->CurrentGameState, State::GameFail);
  EXPECT_FALSE(active(kFail));
  // The two runs, 0.9 and then 1.1 seconds in total, fall on either side of the one-second delay.
  run(0.9f);
  EXPECT_FALSE(active(kFail));
  run(0.2f);
  EXPECT_TRUE(active(kFail));
  EXPECT_FALSE(active(kPlay));
  EXPECT_EQ(Time::timeScale(), 1.0f);

  gm->SetDamageToPlayerHealth(50);  // after failing: lower still, no second failure
  // Health itself is not clamped: 0 - 50 is kept as -50.
  EXPECT_EQ(gm->currentPlayerHealth(), -50);
  EXPECT_EQ(gm->HealthSlider->value(), 0.0f);  // the slider shows its minimum
  // A failed mission cannot be won afterwards, for instance by a last target destroyed during the
  // delay.
  gm->IsGameComplete();
  EXPECT_EQ(gm->CurrentGameState, State::GameFail);

  pressBack();  // after failing: back to the menu at the end of the frame
  EXPECT_EQ(world.sceneIndex(), 1);
}

// A win opens a level only when it is the one right after the saved count: level 4 with 3 saved
// gives 4, while level 2 with 3 saved changes nothing. A saved -5 reads as 0, so level 1 is next
// and gives 1, but level 2 is not next and leaves -5 in place.
TEST_F(MissionTest, CompletionUnlocksOnlyTheNextLevelOnce) {
  struct Case {
    int level;
    int unlocked;  // "levels" before
    int expected;  // "levels" after
    bool logged;
    int errors = 0;  // a damaged saved value
  };
  // A negative count reads as none opened; the largest int stays, not wrapping negative.
  const Case cases[] = {{4, 3, 4, true},
                        {2, 3, 3, false},
                        {1, 0, 1, true},
                        {1, 1, 1, false},
                        {1, -5, 1, true, 1},
                        {2, -5, -5, false, 1},
                        {2, INT_MAX, INT_MAX, false}};
  for (const Case& c : cases) {
    prefs.deleteAll();
    prefs.setInt(prefkeys::kLevels, c.unlocked);
    // Cleared for each case, so the line and error counts below belong to that case alone.
    log.clear();
    enter(c.level > 3 ? 3 : c.level);
    MainMenuManager::currentLevel =
        c.level;  // the mission scene holds three levels; the hand-off is what counts
    play();
    gm->IsGameComplete();
    gm->IsGameComplete();  // two last targets in one frame: the second finds the state complete
    EXPECT_EQ(gm->CurrentGameState, State::GameComplete);
    EXPECT_EQ(prefs.getInt(prefkeys::kLevels), c.expected) << c.level;
    // The line reports the count from before the win, with a negative one shown as 0.
    std::string line = "Prefs: " + std::to_string(std::max(c.unlocked, 0)) +
                       "        main menu level:  " + std::to_string(c.level);
    EXPECT_EQ(log.count(line), c.logged ? 1 : 0) << line;
    // A negative saved count is reported as one error whether or not the win opens a level.
    EXPECT_EQ(log.errors(), c.errors) << c.unlocked;
    // An opened level is saved at once: a crash after the win keeps it.
    EXPECT_TRUE(!c.logged || !prefs.dirty()) << c.level;
    EXPECT_FALSE(active(kComplete));
    run(1.1f);
    EXPECT_TRUE(active(kComplete));
  }
}

TEST_F(MissionTest, CompletionOutsidePlayChangesNothing) {
  enter();
  gm->IsGameComplete();
  EXPECT_EQ(gm->CurrentGameState, State::BeforeGamePlay);
  // Not even a zero may be written, so the key itself must be absent.
  EXPECT_FALSE(prefs.hasKey(prefkeys::kLevels));
}

TEST_F(MissionTest, ButtonTable) {
  enter(2, 1);
  // These ids are accepted without doing anything or logging a line, unlike the unknown ones that
  // follow.
  for (const char* silent : {"10", "25", "40"}) gm->OnButtonClick(silent);
  EXPECT_TRUE(log.lines().empty());
  // Ids are matched as exact text: "1 " and "09" are refused although they would parse as the
  // known numbers 1 and 9.
  for (const char* unknown : {"41", "0", "abc", "", "1 ", "09"}) gm->OnButtonClick(unknown);
  EXPECT_EQ(log.count("Assign button name or number"), 6);

  log.clear();
  gm->OnButtonClick("6");  // outside play: only the two lines
  EXPECT_EQ(log.count("in pause"), 1);
  EXPECT_EQ(log.count("Working"), 1);
  EXPECT_EQ(gm->CurrentGameState, State::BeforeGamePlay);

  // A tilted device, so that calibration has something to cancel: the x reading of 0.3 becomes the
  // new neutral and then reads as about 0.
  Input::setAcceleration(Vector3(0.3f, 0, -0.95f));
  int before = heli().cameraSmoothFollow->calibrations;
  gm->OnButtonClick("7");
  EXPECT_EQ(heli().cameraSmoothFollow->calibrations, before + 1);
  EXPECT_NEAR(heli().cameraSmoothFollow->GetAccelerometerValues("x"), 0, 1e-5f);

  gm->OnButtonClick("8");
  gm->OnButtonClick("9");
  // Stops the test unless both links were opened, which keeps the two indexes below in range.
  ASSERT_EQ(Application::openedURLs().size(), 2u);
  EXPECT_EQ(Application::openedURLs()[0], "https://play.google.com/store/apps/dev?id=Kestrel%20Studio");
  EXPECT_EQ(Application::openedURLs()[1],
            "https://play.google.com/store/apps/details?id=com.kestrel.gunship");

  // "2" reloads the mission with the same level and helicopter.
  gm->OnButtonClick("2");
  step();
  EXPECT_EQ(world.sceneIndex(), 2);
  // The reload replaced the scene and its GameManager with it, so the old pointer must not be used
  // again. The step after this lets the new mission start before its player is read.
  gm = world.findObjectOfType<GameManager>();
  step();
  EXPECT_EQ(gm->MyPlayer->name(), "Heli1");
  EXPECT_TRUE(active("AllLevelsParent/Level2"));

  // Still false after the restart by "2"; going to the menu by "5" is what sets it.
  EXPECT_FALSE(MainMenuManager::IsFromGamePlay);
  gm->OnButtonClick("5");
  step();
  EXPECT_TRUE(MainMenuManager::IsFromGamePlay);
  EXPECT_EQ(world.sceneIndex(), 1);
}

TEST_F(MissionTest, ButtonThreeLoadsTheMenu) {
  enter();
  click("1");
  step();
  pressBack();
  // Gives the pause panel its frame to appear, so that its menu button can be clicked.
  step();
  click("3");
  step();
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_EQ(world.findObjectOfType<GameManager>(), nullptr);
}

TEST_F(MissionTest, ChangeControlCyclesModesCaptionsAndCalibratesOnce) {
  enter();
  play();
  auto caption = [&] {
    return world.findByPath("Canvas/GamePlayPanel/ChangeControl/Caption")->getComponent<Text>()->text;
  };
  // Taken before the cycle because entering the mission may have calibrated already; only the
  // difference counts.
  int calibrated = heli().cameraSmoothFollow->calibrations;
  using Control = HelicopterController::Control;
  // Listed in the order the clicks produce them. The mission starts in Buttons, so the third click
  // comes back to the start. Tilt shows neither set of on-screen controls.
  const struct {
    Control mode;
    const char* caption;
    bool buttons, joystick;
  } expected[] = {{Control::Joystick, "JOYSTICK", false, true},
                  {Control::Tilt, "TILT", false, false},
                  {Control::Buttons, "BUTTONS", true, false}};
  for (const auto& e : expected) {
    click("ChangeControl");
    EXPECT_EQ(heli().CurrentControl, e.mode);
    EXPECT_EQ(caption(), e.caption);
    EXPECT_EQ(active("Canvas/GamePlayPanel/ButtonsControl"), e.buttons) << e.caption;
    EXPECT_EQ(active("Canvas/GamePlayPanel/JoystickControl"), e.joystick) << e.caption;
  }
  EXPECT_EQ(heli().cameraSmoothFollow->calibrations, calibrated + 1);  // on entering Tilt only
  // The clicked button stays selected.
  EXPECT_EQ(EventSystem::selected()->name(), "ChangeControl");
}

TEST_F(MissionTest, MissileButtonsOnlyHide) {
  enter();
  play();
  const char* small = "Canvas/GamePlayPanel/FireButtons/SmallMissilebtn";
  const char* med = "Canvas/GamePlayPanel/FireButtons/MedMissileBtn";
  const char* big = "Canvas/GamePlayPanel/FireButtons/BigMissileBtn";
  gm->EnableDisableMissileBtns(true, true, true);
  EXPECT_TRUE(active(small) && active(med) && active(big));
  // A false hides its button; a true leaves the button as it is.
  gm->EnableDisableMissileBtns(false, true, false);
  EXPECT_FALSE(active(small));
  EXPECT_TRUE(active(med));
  EXPECT_FALSE(active(big));
  gm->EnableDisableMissileBtns(true, true, true);  // never shows a button again
  EXPECT_FALSE(active(small));
}

TEST_F(MissionTest, CounterRowsAreEvaluatedOnceAfterOneSecond) {
  enter();
  counters().setNumberOfTanks(2);
  counters().SetNumberOfTrucks(1);
  // The rows are still hidden at 0.9 seconds and decided by 1.1, so counts set before then are the
  // ones that matter.
  run(0.9f);
  EXPECT_FALSE(world.findByPath("Canvas/GamePlayPanel/EnemiesCountingText")->activeSelf());
  run(0.2f);
  GameObject* panel = world.findByPath("Canvas/GamePlayPanel/EnemiesCountingText");
  EXPECT_TRUE(panel->activeSelf());
  // Two kinds of enemy were given a count, so two of the seven rows show and the five between them
  // stay hidden.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(panel->transform().getChild(i).gameObject().activeSelf(), i == 0 || i == 6) << "row " << i;
  counters().setNumberOfTanks(-2);  // later changes do not hide a row
  run(1.0f);
  EXPECT_TRUE(panel->transform().getChild(0).gameObject().activeSelf());
}

TEST_F(MissionTest, ListenerVolumeFollowsTheSoundPreference) {
  // The preference is inverted: 1 means silent and 0 means full volume.
  prefs.setInt(prefkeys::kSound, 1);
  enter();
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  prefs.setInt(prefkeys::kSound, 0);
  // The changed preference is picked up by loading the mission again and letting it run a frame.
  world.loadSceneNow(2);
  step();
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST(StoreLinks, EncodesEverythingButUnreservedCharacters) {
  EXPECT_EQ(urlEncode("Kestrel Studio"), "Kestrel%20Studio");
  // Left as they are, these characters would end or split the query value they are put into.
  EXPECT_EQ(urlEncode("a&b=c/d?e#f"), "a%26b%3Dc%2Fd%3Fe%23f");
  EXPECT_EQ(urlEncode("com.kestrel-gun_ship~1"), "com.kestrel-gun_ship~1");
  // Encoding works byte by byte: this one letter is two bytes in UTF-8 and becomes two escapes, in
  // upper-case hex. The bytes are above 0x7F, so they also cover a char that is signed.
  EXPECT_EQ(urlEncode("\xc3\xa9"), "%C3%A9");
}

}  // namespace
}  // namespace kestrel::test
