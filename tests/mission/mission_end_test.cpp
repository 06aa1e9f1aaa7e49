// How a mission ends, as the player sees it: the complete panel's figures and
// stars with the cash they pay (saved at once), the fail panel's account, the
// shot-down helicopter's fall to the ground, and the campaign's ending.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "menu/main_menu_manager.h"
#include "mission/heli_crash.h"
#include "mission/mission_results.h"
#include "mission_fixture.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

// The helpers look their objects up in the loaded scene on each call, so they stay right when a
// test calls `enter()` again and the scene is rebuilt. All of them need `enter()` to have run
// first.
class MissionEndTest : public MissionTest {
 protected:
  MissionResults& results() { return *world.findObjectOfType<MissionResults>(); }
  std::string text(const char* path) { return world.findByPath(path)->getComponent<Text>()->text; }
  int levelCount() { return world.find("AllLevelsParent")->transform().childCount(); }
  // Plays `seconds`, takes `damage`, and completes the mission.
  void win(float seconds, float damage) {
    // The win is declared by calling `IsGameComplete()` directly, so no target has to be placed or
    // destroyed. Damage goes in after the run and before that call, so the health it leaves is
    // what the stars are judged on.
    play();
    run(seconds);
    gm->SetDamageToPlayerHealth(damage);
    gm->IsGameComplete();
    step();
  }
};

TEST_F(MissionEndTest, StarsFollowHealthLeftAndTheParAndPayCashByStarsAndLevel) {
  struct Case {
    int level;
    float seconds, damage;
    int stars;
  };
  // Rules set here: a second star from 40% health, a third from 75% within the 30 s par.
  const Case cases[] = {{1, 5, 0, 3}, {1, 5, 150, 2}, {1, 35, 0, 2}, {2, 5, 200, 2}, {2, 5, 350, 1}};
  // Indexed by level number, with slot 0 unused, so a case for level 3 would need a larger array.
  int best[3] = {};  // a level's best stars are kept
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.seconds) + " s, damage " +
                 std::to_string(c.damage));
    // Cash goes back to 40 for each case, but the saved stars stay: the second and third cases
    // earn 2 while the key for level 1 must still hold 3.
    prefs.setInt("TotalCash", 40);
    enter(c.level);
    MissionResults& r = results();
    // The rules are set after `enter()`, because each scene load brings a new results component,
    // and before the win that reads them.
    r.twoStarHealth = 0.4f;
    r.threeStarHealth = 0.75f;
    r.parSeconds = {30};
    r.cashPerStar = 100;
    r.cashPerStarPerLevel = 25;
    win(c.seconds, c.damage);
    ASSERT_EQ(gm->CurrentGameState, State::GameComplete);
    EXPECT_EQ(r.starsEarned(), c.stars);
    // For example, 2 stars on level 2 pay 2 * (100 + 25) = 250, which makes the total 290.
    const int pay = c.stars * (100 + 25 * (c.level - 1));
    EXPECT_EQ(prefs.getInt("TotalCash"), 40 + pay);
    best[c.level] = std::max(best[c.level], c.stars);
    EXPECT_EQ(prefs.getInt(MissionResults::starsKey(c.level)), best[c.level]);
    EXPECT_NEAR(r.playSeconds(), c.seconds, 0.05f);
    // Cash and stars were already checked above, before this wait for the panel, so the payment
    // may not depend on the panel showing.
    run(1.1f);
    ASSERT_TRUE(active("Canvas/GameCompletePanel"));
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(active(("Canvas/GameCompletePanel/Star" + std::to_string(i) + "/Lit").c_str()), i <= c.stars);
    EXPECT_EQ(text("Canvas/GameCompletePanel/Cash"), "+" + std::to_string(pay));
    EXPECT_EQ(text("Canvas/GameCompletePanel/Health"),
              std::to_string(static_cast<int>(std::lround((500 - c.damage) / 5))) + "%");
  }
}

TEST_F(MissionEndTest, ThePayIsOnTheDiskAtOnceAndSaturatesAtTheTopOfAnInt) {
  for (int start : {0, INT_MAX - 10}) {
    TempDir dir;
    {
      // This store only seeds the file. Its scope ends before the mission's store opens the same
      // directory, so that one starts from what was flushed.
      PreferenceStore disk(dir.path());
      disk.setInt("TotalCash", start);
      ASSERT_TRUE(disk.flush());
    }
    PreferenceStore disk(dir.path());
    // Must come before `enter()`, so that the mission runs against the store on disk and not the
    // fixture's in-memory one.
    PreferenceStore::setCurrent(&disk);
    enter(1);
    // Large enough that the pay exceeds the 10 left below INT_MAX in the second pass.
    results().cashPerStar = 1000;
    win(2, 0);
    const int paid = results().cashPaid();
    ASSERT_GT(paid, 0);
    PreferenceStore reread(dir.path());  // what a crash now would leave
    // Compared by subtraction, since `start + paid` would itself overflow an int in the second
    // pass.
    EXPECT_EQ(reread.getInt("TotalCash"), start > INT_MAX - paid ? INT_MAX : start + paid);
    EXPECT_EQ(reread.getInt("levels"), 1) << "the unlock goes to the disk with the pay";
    // `disk` is destroyed at the end of this pass, so the current store must stop pointing to it
    // first.
    PreferenceStore::setCurrent(&prefs);
  }
}

TEST_F(MissionEndTest, TheFailPanelSaysWhenAndWhatWasLeftStanding) {
  enter(1);
  // Two tanks and a truck make the 3 in "0 of 3"; the 65 seconds played below make the "1:05".
  counters().setNumberOfTanks(2);
  counters().SetNumberOfTrucks(1);
  play();
  run(65);
  gm->SetDamageToPlayerHealth(500);
  step();
  ASSERT_EQ(gm->CurrentGameState, State::GameFail);
  run(1.1f);
  ASSERT_TRUE(active("Canvas/GameFailPanel/Reason"));
  const std::string reason = text("Canvas/GameFailPanel/Reason");
  EXPECT_NE(reason.find("1:05"), std::string::npos) << reason;
  EXPECT_NE(reason.find("0 of 3"), std::string::npos) << reason;
  // The expected kind names are read from the counting rows on screen, so the test holds the two
  // texts to the same wording without spelling it out.
  for (const char* row : {"Row0", "Row6"}) {
    const std::string kind =
        text(("Canvas/GamePlayPanel/EnemiesCountingText/" + std::string(row) + "/Kind").c_str());
    EXPECT_NE(reason.find(kind), std::string::npos) << reason << " names " << kind;
  }
}

TEST_F(MissionEndTest, AShotDownHelicopterFallsAndExplodesOnTheGroundWhileTheMissionFailsAsBefore) {
  enter(1);
  play();
  // Height to fall from: the run lets the helicopter climb, and the check on `high` makes sure it
  // did before it is shot down.
  heli().CurrentHeight += 40;
  run(4);
  Transform& body = heli().transform();
  const float high = body.position().y;
  ASSERT_GT(high, 30);
  gm->SetDamageToPlayerHealth(600);
  const HeliCrash& crash = *world.findObjectOfType<HeliCrash>();
  step();
  EXPECT_EQ(gm->CurrentGameState, State::GameFail);
  run(1);
  EXPECT_TRUE(crash.falling());
  EXPECT_LT(body.position().y, high - 1) << "going down";
  // Bounded at 360 steps, so a helicopter that never lands fails the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 6 * 60 && !crash.crashed(); ++i) step();
  ASSERT_TRUE(crash.crashed());
  EXPECT_NE(world.find("Explosion(Clone)"), nullptr);
  // Its lowest part rests on the ground (the flat field is at 0 here), not under it.
  float lowest = body.position().y;
  // Triggers are skipped because they are not solid and may reach below the hull.
  for (Collider* c : heli().gameObject().getComponentsInChildren<Collider>())
    if (!c->isTrigger()) lowest = std::min(lowest, c->bounds().min().y);
  EXPECT_NEAR(lowest, 0, 0.75f) << "on the ground, not in it";
  EXPECT_FALSE(heli().enabled()) << "a wreck flies no more";
  EXPECT_EQ(gm->CurrentGameState, State::GameFail);
  EXPECT_TRUE(active("Canvas/GameFailPanel"));
  const float rest = body.position().y;
  run(3);
  EXPECT_NEAR(body.position().y, rest, 0.01f) << "the wreck stays down";
}

TEST_F(MissionEndTest, NextLevelFliesTheFollowingLevelOnceItIsOpenAndNeverPastTheLast) {
  struct Case {
    int level, levelsDone;  // "levels" before the win
    bool offered;
  };
  // The levels can be counted only once the scene is loaded, hence the `enter()` inside the
  // lambda.
  const int last = [&] {
    enter(1);
    return levelCount();
  }();
  // Winning the highest open level opens the next; replaying an old one leaves later ones as they are.
  const Case cases[] = {{1, 0, true}, {2, 5, true}, {last, last - 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " with levels = " + std::to_string(c.levelsDone));
    prefs.setInt("levels", c.levelsDone);
    // Helicopter 1 rather than the default 0, so that the later check can tell a kept choice from
    // a reset one.
    enter(c.level, 1);
    win(20, 0);
    run(1.1f);
    ASSERT_TRUE(active("Canvas/GameCompletePanel"));
    EXPECT_EQ(active("Canvas/GameCompletePanel/NextLevel"), c.offered);
    if (!c.offered) continue;
    click("NextLevel");
    step();  // the mission scene loads anew
    step();  // and begins
    // The reload replaced the scene's objects, so the fixture's old pointer must not be used past
    // this point.
    gm = world.findObjectOfType<GameManager>();
    EXPECT_EQ(world.sceneIndex(), 2);
    EXPECT_EQ(MainMenuManager::currentLevel, c.level + 1);
    EXPECT_EQ(MainMenuManager::CurrentHeli, 1) << "the same helicopter";
    EXPECT_TRUE(active(("AllLevelsParent/Level" + std::to_string(c.level + 1)).c_str()));
    EXPECT_EQ(gm->CurrentGameState, State::BeforeGamePlay);
  }
}

TEST_F(MissionEndTest, OnlyTheLastLevelEndsInTheCampaignsEnding) {
  for (bool last : {false, true}) {
    SCOPED_TRACE(last ? "last level" : "level 1");
    enter(1);
    const int level = last ? levelCount() : 1;
    if (last) enter(level);
    win(3, 0);
    // Level 1 waits just as long, which shows that the ending stays away there and is not merely
    // late.
    run(1.1f + results().endingDelay + 0.1f);
    EXPECT_EQ(results().endingShown(), last);
    EXPECT_EQ(active("Canvas/CampaignCompletePanel"), last);
    EXPECT_EQ(active("Canvas/GameCompletePanel"), !last);
    if (last) {
      // Summed from the saved keys, because the level 1 win of the first pass is still in the
      // preferences and counts towards the total.
      int stars = 0;
      for (int l = 1; l <= level; ++l) stars += prefs.getInt(MissionResults::starsKey(l));
      EXPECT_NE(text("Canvas/CampaignCompletePanel/Totals")
                    .find("Stars: " + std::to_string(stars) + " of " + std::to_string(3 * level)),
                std::string::npos)
          << text("Canvas/CampaignCompletePanel/Totals");
      click("3");
      step();
      EXPECT_EQ(world.sceneIndex(), 1);
    }
  }
}

}  // namespace
}  // namespace kestrel::test
