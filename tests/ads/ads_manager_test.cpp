/*
 * Drives an AdsManager through simulated frames against the local ad networks, then compares the
 * networks' counters, the ads on the screen and the log with what each request should lead to.
 * Loads take 0.5 s, or 3 s when slow, and ads 2 s; most runs add one frame so that the frame in
 * which something completes is included. Choosing networks anew also starts their counters again,
 * so a test wanting another outcome from the start does it before making its manager. Tests that
 * make managers in a loop destroy each one before the next, because a second manager beside a
 * registered one removes itself.
 */
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

using Banner = LocalAdScreen::Banner;

// Searching backwards from position 0 can only match at the start, so this is a prefix test. Other
// log lines are dropped and the order is kept, which lets a test compare the whole sequence of
// events.
std::vector<std::string> adLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines())
    if (l.text.rfind("Handle", 0) == 0) out.push_back(l.text);
  return out;
}

// ---- the identifiers at begin ----------------------------------------------------

TEST_F(AdsTest, BeginTakesTheTestOrTheProductionSetAndKeepsTheScenesRewardedUnitInProduction) {
  const AdSettings& s = AdSettings::current();
  // Without these two the cases below could pass with the wrong set: equal or empty banners would
  // not tell test from production.
  ASSERT_FALSE(s.test.banner.empty());
  ASSERT_NE(s.test.banner, s.production.banner);
  struct Case {
    bool useTestIds;
    const char* sceneRewarded;
    AdIdentifiers expected;
  };
  // The sets differ in the rewarded unit: the test set replaces the scene's value, while
  // production keeps it.
  const Case cases[] = {
      {true, "scene/rewarded", {s.test.banner, s.test.interstitial, s.test.rewarded, s.test.gameId}},
      {false,
       "scene/rewarded",
       {s.production.banner, s.production.interstitial, "scene/rewarded", s.production.gameId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useTestIds ? "test ids" : "production ids");
    // A clean registration and new networks for each case, so that the counts of 1 below belong to
    // this manager alone.
    AdsManager::_instance.reset();
    useNetworks(LocalAdOutcome::Fill);
    AdsManager& m = makeManager(c.useTestIds);
    // Chosen on creation already, before begin: a banner asked for first carries the set in use.
    EXPECT_EQ(m.FirstNetworkBannerID, c.expected.banner);
    EXPECT_EQ(m.FirstNetworkInterstitialID, c.expected.interstitial);
    EXPECT_EQ(m.SecondNetworkGameID, c.expected.gameId);
    // Set between creation and the first frame, in the place of a value from the scene. Begin,
    // which runs in the step, either replaces or keeps it.
    m.FirstNetworkRewardedID = c.sceneRewarded;
    step();
    EXPECT_EQ(m.FirstNetworkBannerID, c.expected.banner);
    EXPECT_EQ(m.FirstNetworkInterstitialID, c.expected.interstitial);
    EXPECT_EQ(m.FirstNetworkRewardedID, c.expected.rewarded);
    EXPECT_EQ(m.SecondNetworkGameID, c.expected.gameId);
    // Begin: the first network started, an interstitial on its way, the
    // rewarded video asked for, the second network started with the game id.
    EXPECT_EQ(first().counts().initializations, 1);
    // Exactly 1 in each counter: begin asks for every ad once and never twice.
    EXPECT_EQ(first().counts().interstitials, 1);
    EXPECT_EQ(first().counts().interstitialLoads, 1);
    EXPECT_EQ(first().counts().rewardedLoads, 1);
    EXPECT_EQ(first().counts().lastRewardedUnit, c.expected.rewarded);
    EXPECT_TRUE(second().isInitialized());
    EXPECT_EQ(second().gameId(), c.expected.gameId);
    // Holds for all the requests so far, not just the last one.
    EXPECT_TRUE(first().counts().allRequestsDefault);
    world.destroy(m.gameObject());
    step();
  }
}

TEST_F(AdsTest, AnEmptyRewardedUnitOrGameIdLeavesThatAdAlone) {
  // Production identifiers without a game id; the scene without a rewarded unit.
  TempDir content;
  // The production set has no rewarded entry at all and an empty game id, so a missing and an
  // empty value are both covered.
  writeFile(content / "ads.json", R"({
    "testIds": {"firstNetworkBanner": "t/b", "firstNetworkInterstitial": "t/i",
                "firstNetworkRewarded": "t/r", "secondNetworkGame": "t-game"},
    "productionIds": {"firstNetworkBanner": "p/b", "firstNetworkInterstitial": "p/i",
                      "secondNetworkGame": ""}
  })");
  // Has to come before the manager is made, because the identifiers are chosen on creation.
  Content::setDir(content.path());
  AdsManager& m = makeManager(false);
  m.FirstNetworkRewardedID = "";
  step();
  EXPECT_EQ(m.FirstNetworkBannerID, "p/b");
  // An empty unit must stop the request itself, not merely let it fail at the network.
  EXPECT_EQ(first().counts().rewardedLoads, 0);
  EXPECT_EQ(first().rewardedVideo().OnAdLoaded.size(), 0u);  // no handlers either
  EXPECT_FALSE(second().isInitialized());
  // Nor can the default second-network ad start it.
  m.ShowSecondNetworkAd();
  EXPECT_FALSE(second().isInitialized());
  EXPECT_EQ(second().shows(), 0);
  // Four times the load time, so that a load started by mistake would have completed and shown up
  // as an error.
  run(2);
  EXPECT_EQ(log.errors(), 0);
  // The directory is static state that outlasts this test's temporary one, so it is put back.
  Content::setDir(KESTREL_CONTENT_DIR);
}

// ---- banners -------------------------------------------------------------------

TEST_F(AdsTest, EachShowReplacesTheBannerWithOneAtItsPositionAndSize) {
  AdsManager& m = startedManager();
  // Read once before the loop, so a show that changed the unit would be noticed too.
  const std::string unit = m.FirstNetworkBannerID;
  struct Case {
    void (AdsManager::*show)();
    AdPosition position;
    AdSize size;
  };
  const Case cases[] = {
      {&AdsManager::ShowFirstNetworkBannerAtTop, AdPosition::Top, AdSize::Banner},
      {&AdsManager::ShowFirstNetworkBannerAtBottom, AdPosition::Bottom, AdSize::Banner},
      {&AdsManager::ShowFirstNetworkBannerAtTopLeft, AdPosition::TopLeft, AdSize::Banner},
      {&AdsManager::ShowFirstNetworkBannerAtTopRight, AdPosition::TopRight, AdSize::Banner},
      {&AdsManager::ShowFirstNetworkBannerAtBottomLeft, AdPosition::BottomLeft, AdSize::Banner},
      {&AdsManager::ShowFirstNetworkBannerAtBottomRight, AdPosition::BottomRight, AdSize::Banner},
      {&AdsManager::ShowFirstNetworkSmartBannerAtTop, AdPosition::Top, AdSize::SmartBanner},
      {&AdsManager::ShowFirstNetworkSmartBannerAtBottom, AdPosition::Bottom, AdSize::SmartBanner},
  };
  // One manager goes through all the cases, so every show after the first also has a banner to
  // replace.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adPositionName(c.position)) + ", " + adSizeName(c.size));
    (m.*c.show)();
    // The one before is hidden at once; the new one shows once it has loaded.
    EXPECT_TRUE(screen().banners().empty());
    // One frame past the load time is enough for the new banner and would also bring back an old
    // one that was only hidden for a moment.
    run(kLoad + kFrame);
    const std::vector<Banner> shown = screen().banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].position, c.position);
    EXPECT_EQ(shown[0].size, c.size);
    EXPECT_EQ(shown[0].adUnitId, unit);
  }
  // One new banner for each of the eight cases, none reused. The number has to follow the table
  // when a case is added.
  EXPECT_EQ(first().counts().banners, 8);
  EXPECT_TRUE(first().counts().allRequestsDefault);
}

TEST_F(AdsTest, BottomAfterTopLeavesOneBannerAtTheBottomEvenWhenTheTopOneWasStillLoading) {
  AdsManager& m = startedManager();
  m.ShowFirstNetworkBannerAtTop();
  // Puts the two requests in different frames, with the first load just begun.
  step();
  m.ShowFirstNetworkBannerAtBottom();  // the top one has not loaded yet
  // Runs for 1 s, so both loads of 0.5 s would be over. A top banner that was not dropped would
  // now appear beside the bottom one or in its place.
  run(2 * kLoad);
  const std::vector<Banner> shown = screen().banners();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].position, AdPosition::Bottom);
}

TEST_F(AdsTest, HidingTakesTheBannerAwayUntilTheNextShow) {
  AdsManager& m = startedManager();
  m.HideFirstNetworkBanner();  // none yet: nothing happens
  m.ShowFirstNetworkBannerAtTop();
  run(kLoad + kFrame);
  ASSERT_EQ(screen().banners().size(), 1u);
  m.HideFirstNetworkBanner();
  // Twice the load time, to show that a hidden banner does not come back by itself.
  run(1);
  EXPECT_TRUE(screen().banners().empty());
  m.ShowFirstNetworkBannerAtBottomRight();
  run(kLoad + kFrame);
  ASSERT_EQ(screen().banners().size(), 1u);
  EXPECT_EQ(screen().banners()[0].position, AdPosition::BottomRight);
  EXPECT_EQ(log.errors(), 0);
}

// ---- interstitial ------------------------------------------------------------------

TEST_F(AdsTest, TheInterstitialIsMadeAnewAfterEveryShowRequestLoadedOrNot) {
  AdsManager& m = startedManager();
  EXPECT_EQ(first().counts().interstitials, 1);
  run(kLoad + kFrame);
  // Holding the pointer keeps the first ad alive, so its address cannot be reused and the
  // comparison below really tells two ads apart.
  std::shared_ptr<AdInterstitial> shownOne = m.interstitial;
  ASSERT_TRUE(shownOne->isLoaded());

  m.ShowFirstNetworkInterstitial();
  ASSERT_NE(screen().fullScreen(), nullptr);
  EXPECT_EQ(screen().fullScreen()->kind, LocalAdScreen::Kind::Interstitial);
  // The replacement is made during the show request itself, while the first ad is still on the
  // screen, and it starts out unloaded.
  EXPECT_EQ(first().counts().interstitials, 2);
  EXPECT_NE(m.interstitial, shownOne);
  EXPECT_FALSE(m.interstitial->isLoaded());
  run(kAd + kFrame);  // nobody presents it: it closes at the end
  EXPECT_EQ(screen().fullScreen(), nullptr);

  // Asked again at once: the new one has not loaded, so nothing shows, and
  // still another one is made.
  useNetworks(behaviour(LocalAdOutcome::Slow));
  m.ShowFirstNetworkInterstitial();
  EXPECT_EQ(screen().fullScreen(), nullptr);
  EXPECT_EQ(first().counts().interstitials, 1);  // the fresh network's first
  EXPECT_EQ(first().counts().interstitialLoads, 1);
  // Only 0.5 s of the 3 s a slow load takes, so the next request finds nothing to show and
  // replaces the ad once more.
  run(kLoad + kFrame);
  m.ShowFirstNetworkInterstitial();  // slow: still loading
  EXPECT_EQ(screen().fullScreen(), nullptr);
  EXPECT_EQ(first().counts().interstitials, 2);
  // The full slow load counts from the request just before, since that one threw the half-loaded
  // ad away.
  run(kSlowLoad + kFrame);
  m.ShowFirstNetworkInterstitial();
  EXPECT_NE(screen().fullScreen(), nullptr);
  EXPECT_EQ(first().counts().interstitials, 3);
}

// ---- the first network's rewarded video -------------------------------------------

TEST_F(AdsTest, AFilledRewardedVideoSendsItsEventsInOrderBetweenFrames) {
  AdsManager& m = startedManager();
  // One handler, attached at begin; a second would log every event twice.
  EXPECT_EQ(first().rewardedVideo().OnAdLoaded.size(), 1u);
  ASSERT_TRUE(runUntil([&] { return m.IsFirstNetworkRewardedVideoReady(); }));
  step();  // the loaded event follows in the dispatch that loaded it
  EXPECT_EQ(adLines(log), std::vector<std::string>{"HandleRewardBasedVideoLoaded event received"});

  m.ShowFirstNetworkRewardedVideo();
  // Nothing is called back from inside the show request.
  EXPECT_EQ(adLines(log).size(), 1u);
  ASSERT_NE(screen().fullScreen(), nullptr);
  EXPECT_EQ(screen().fullScreen()->kind, LocalAdScreen::Kind::RewardedVideo);
  // The video counts as used up from the moment it is shown, not from its end.
  EXPECT_FALSE(m.IsFirstNetworkRewardedVideoReady());
  step();
  screen().clickThrough();  // the player taps the ad itself
  // Loaded, opened and started. The tap has been made, but its event is delivered with a later
  // frame and so is not among them yet.
  EXPECT_EQ(adLines(log).size(), 3u);
  // Taken before the ad ends, so that the difference below counts only the request made on
  // closing.
  const int loadsBefore = first().counts().rewardedLoads;
  run(kAd + kFrame);
  // The whole list is compared, so an extra, missing or misplaced event fails. The reward comes
  // before the close, and its 10 coins are those the fixture sets.
  EXPECT_EQ(adLines(log), (std::vector<std::string>{
                              "HandleRewardBasedVideoLoaded event received",
                              "HandleRewardBasedVideoOpened event received",
                              "HandleRewardBasedVideoStarted event received",
                              "HandleRewardBasedVideoLeftApplication event received",
                              "HandleRewardBasedVideoRewarded event received for 10 coins",
                              "HandleRewardBasedVideoClosed event received",
                          }));
  // Closing asks for the next video.
  EXPECT_EQ(first().counts().rewardedLoads, loadsBefore + 1);
  // One-shot flags: the reward set watched, the close set skipped.
  EXPECT_TRUE(m.IsFirstNetworkRewardedVideoWatched());
  // Reading a flag clears it, so the same question gets true once and then false.
  EXPECT_FALSE(m.IsFirstNetworkRewardedVideoWatched());
  // Closing sets this flag even after a reward. Code that wants to tell the two endings apart
  // therefore has to ask for the watched flag first.
  EXPECT_TRUE(m.IsFirstNetworkRewardedVideoSkipped());
  EXPECT_FALSE(m.IsFirstNetworkRewardedVideoSkipped());
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(AdsTest, ClosingTheRewardedVideoEarlyGivesNoReward) {
  AdsManager& m = startedManager();
  ASSERT_TRUE(runUntil([&] { return m.IsFirstNetworkRewardedVideoReady(); }));
  m.ShowFirstNetworkRewardedVideo();
  step();
  // One frame into an ad of 2 s, long before the reward is due.
  screen().close();
  step();
  EXPECT_TRUE(logged("HandleRewardBasedVideoClosed event received"));
  // The full line goes on with amount and type, so only its beginning is given here and a reward
  // of any size would be counted.
  EXPECT_EQ(log.count("HandleRewardBasedVideoRewarded event received for", true), 0);
  EXPECT_FALSE(m.IsFirstNetworkRewardedVideoWatched());
  EXPECT_TRUE(m.IsFirstNetworkRewardedVideoSkipped());
}

TEST_F(AdsTest, TheRewardAmountIsWrittenInItsShortestDecimalForm) {
  // 0.1 is the telling case: with a fixed six decimals it would read 0.100000, and with 17
  // significant digits 0.10000000000000001.
  const std::pair<double, const char*> cases[] = {{10, "10"}, {2.5, "2.5"}, {0.1, "0.1"}, {-3, "-3"}};
  for (const auto& [amount, text] : cases) {
    SCOPED_TRACE(text);
    AdsManager& m = makeManager();
    log.clear();
    // The handler is called directly on a manager that has not begun, so no network takes part and
    // only the text is tested.
    m.HandleRewardBasedVideoRewarded(AdReward{"gems", amount});
    EXPECT_TRUE(logged(std::string("HandleRewardBasedVideoRewarded event received for ") + text + " gems"));
    world.destroy(m.gameObject());
    step();
  }
}

TEST_F(AdsTest, EveryFailedLoadAsksForExactlyOneMore) {
  // Chosen before the manager exists, so that its very first request already fails.
  useNetworks(LocalAdOutcome::Fail);
  AdsManager& m = startedManager();
  EXPECT_EQ(first().counts().rewardedLoads, 1);
  const std::string failed = "HandleRewardBasedVideoFailedToLoad event received with message: No fill";
  // Each failure is followed by a new request, so the chain goes on by itself until the third
  // failure is logged: 1 request at begin and 3 repeats make the 4 expected below.
  ASSERT_TRUE(runUntil([&] { return log.count(failed) == 3; }));
  // Three failures, three new requests after the first: not one more per
  // failure (handlers attached once), not one per handler.
  EXPECT_EQ(first().counts().rewardedLoads, 4);
  EXPECT_EQ(first().rewardedVideo().OnAdFailedToLoad.size(), 1u);
  // Asking to show a video that has not loaded asks for one more.
  m.ShowFirstNetworkRewardedVideo();
  EXPECT_EQ(screen().fullScreen(), nullptr);
  // The show request asks for the fifth load itself, on top of the four from before.
  EXPECT_EQ(first().counts().rewardedLoads, 5);
  EXPECT_EQ(first().rewardedVideo().OnAdFailedToLoad.size(), 1u);
  EXPECT_FALSE(m.IsFirstNetworkRewardedVideoWatched());
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(AdsTest, AManagerThatIsGoneHearsNothing) {
  AdsManager& m = startedManager();
  // Only one frame has passed, so the manager goes while its first rewarded load of 0.5 s is still
  // under way.
  world.destroy(m.gameObject());
  step();
  // The handlers must be detached, because the network outlives the manager and would otherwise
  // call into a destroyed object.
  EXPECT_EQ(first().rewardedVideo().OnAdLoaded.size(), 0u);
  run(kLoad + kFrame);  // the load it asked for completes with nobody listening
  EXPECT_TRUE(adLines(log).empty());
  EXPECT_EQ(log.errors(), 0);
}

// ---- the second network --------------------------------------------------------------

TEST_F(AdsTest, TheSecondNetworksRewardedVideoFinishedOrSkipped) {
  struct Case {
    const char* name;
    bool closeEarly;
    const char* line;
    bool (AdsManager::*flag)();
  };
  // Each case ties together how the ad ends, the line the manager logs for it and the one flag
  // that it may set.
  const Case cases[] = {
      {"Finished", false, "Watched full Video . Result was :: Finished",
       &AdsManager::IsSecondNetworkRewardedVideoWatched},
      {"Skipped", true, "No award given. Result was :: Skipped",
       &AdsManager::IsSecondNetworkRewardedVideoSkipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As in the first test, each case needs an unregistered manager and networks that have loaded
    // nothing yet.
    AdsManager::_instance.reset();
    useNetworks(LocalAdOutcome::Fill);
    AdsManager& m = startedManager();
    EXPECT_FALSE(m.IsSecondNetworkRewardedVideoReady());  // loading
    m.ShowSecondNetworkRewardedVideo();                   // not ready: nothing at all
    EXPECT_EQ(second().shows(), 0);
    ASSERT_TRUE(runUntil([&] { return m.IsSecondNetworkRewardedVideoReady(); }));
    // From here on every log line counts, so those of begin and loading have to go first.
    log.clear();
    m.ShowSecondNetworkRewardedVideo();
    ASSERT_NE(screen().fullScreen(), nullptr);
    EXPECT_EQ(screen().fullScreen()->adUnit, "rewardedVideo");
    step();
    // Closing after one frame gives the skipped result. The run that follows lasts past the ad's
    // end in both cases, so a second result would be seen too.
    if (c.closeEarly) screen().close();
    run(kAd + kFrame);
    // The result's name comes first and the manager's sentence second. Unlike adLines this takes
    // all lines, so anything else logged fails the test.
    const std::vector<std::string> expected{c.name, c.line};
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, expected);
    // One-shot, and only its own flag.
    EXPECT_TRUE((m.*c.flag)());
    EXPECT_FALSE((m.*c.flag)());
    // All three flags must be down now: the case's own because it was just read, the other two
    // because they were never set.
    for (auto other :
         {&AdsManager::IsSecondNetworkRewardedVideoWatched, &AdsManager::IsSecondNetworkRewardedVideoSkipped,
          &AdsManager::IsSecondNetworkRewardedVideoFailed})
      EXPECT_FALSE((m.*other)());
    // The placement loads its next video.
    EXPECT_TRUE(runUntil([&] { return m.IsSecondNetworkRewardedVideoReady(); }));
    world.destroy(m.gameObject());
    step();
  }
}

TEST_F(AdsTest, ARewardedVideoThatCannotShowFails) {
  AdsManager& m = startedManager();
  // Both videos have to be loaded; otherwise the failure below might come from a missing video
  // instead of the occupied screen.
  ASSERT_TRUE(runUntil([&] { return m.IsSecondNetworkRewardedVideoReady() && second().isReady(); }));
  // The default placement's video takes the screen first; the rewarded one then fails.
  m.ShowSecondNetworkAd();
  m.ShowSecondNetworkRewardedVideo();
  // Still the default placement's ad, so the refused request did not replace it.
  EXPECT_EQ(screen().fullScreen()->adUnit, "video");
  // The result arrives with the next frame, not from inside the show request.
  step();
  EXPECT_TRUE(logged("No award given. Result was :: Failed"));
  EXPECT_TRUE(m.IsSecondNetworkRewardedVideoFailed());
  EXPECT_FALSE(m.IsSecondNetworkRewardedVideoFailed());
  EXPECT_FALSE(m.IsSecondNetworkRewardedVideoWatched());
  // The default ad's own end reaches no callback of the manager.
  run(kAd + kFrame);
  EXPECT_FALSE(m.IsSecondNetworkRewardedVideoWatched());
  EXPECT_FALSE(m.IsSecondNetworkRewardedVideoSkipped());
}

TEST_F(AdsTest, TheDefaultAdStartsTheSecondNetworkWhenItIsNotYetStarted) {
  AdsManager& m = startedManager();
  // The manager has already begun with the earlier networks, so only a show request can start this
  // one.
  useNetworks(LocalAdOutcome::Fill);  // a second network nobody started
  m.ShowSecondNetworkAd();
  EXPECT_TRUE(second().isInitialized());
  EXPECT_EQ(second().gameId(), m.SecondNetworkGameID);
  EXPECT_EQ(second().shows(), 1);             // asked at once,
  EXPECT_EQ(screen().fullScreen(), nullptr);  // before its video could load
  run(kLoad + kFrame);
  m.ShowSecondNetworkAd();
  // Still 1: the second request finds the network started and only asks it to show.
  EXPECT_EQ(second().initializations(), 1);
  ASSERT_NE(screen().fullScreen(), nullptr);
  EXPECT_EQ(screen().fullScreen()->kind, LocalAdScreen::Kind::Video);
}

// ---- one instance for the whole run ------------------------------------------------

TEST_F(AdsTest, TheFirstManagerOutlivesSceneLoadsAndLaterCopiesRemoveThemselves) {
  world.setSceneCount(3);
  // Only scene 1 brings a manager of its own, so loading it again creates a copy beside the
  // surviving one, while scene 2 creates none.
  world.setSceneBuilder([](World& w, int index) {
    w.createObject("Scene" + std::to_string(index));
    if (index == 1) w.createObject("AdsManager").addComponent<AdsManager>();
    return true;
  });
  ASSERT_TRUE(world.loadSceneNow(1));
  step();
  // Kept across all the loads, to check that it is the same manager each time and not a successor.
  Ref<AdsManager> instance = AdsManager::Instance();
  ASSERT_TRUE(instance);
  instance->ShowFirstNetworkBannerAtTop();
  run(kLoad + kFrame);

  // First a scene without a manager, then back to the one it came from, then that scene reloaded
  // over itself.
  for (int index : {2, 1, 1}) {
    SCOPED_TRACE("scene " + std::to_string(index));
    ASSERT_TRUE(world.loadSceneNow(index));
    // The frame gives a copy the chance to begin, which the counts below would reveal, and to be
    // gone before the managers are counted.
    step();
    EXPECT_EQ(world.findObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(AdsManager::Instance(), instance);
    EXPECT_TRUE(instance);
    // The copy never began: no second interstitial, no second start of the networks.
    EXPECT_EQ(first().counts().initializations, 1);
    EXPECT_EQ(first().counts().interstitials, 1);
    // No scene change takes the banner away.
    EXPECT_EQ(screen().banners().size(), 1u);
  }
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(AdsTest, InstanceFindsTheScenesManagerWhenNoneIsRegistered) {
  // Nothing is registered and the world holds no manager, so the result is an empty reference.
  // Using it throws instead of calling through null.
  EXPECT_FALSE(AdsManager::Instance());
  EXPECT_THROW(AdsManager::Instance()->ShowFirstNetworkBannerAtTop(), MissingReference);

  AdsManager& m = makeManager();
  AdsManager::_instance.reset();  // as if it had never registered itself
  Ref<AdsManager> found = AdsManager::Instance();
  // Finds the manager by searching the world, without any registration to go by.
  EXPECT_EQ(found.get(), &m);
  // The new scene is left empty, so a manager found after the load can only be the old one.
  world.setSceneBuilder([](World&, int) { return true; });
  ASSERT_TRUE(world.loadSceneNow(2));
  EXPECT_TRUE(found);  // kept across the load
  EXPECT_EQ(AdsManager::Instance().get(), &m);
}

TEST_F(AdsTest, ACopyTakesTheSettingsButNoneOfTheAds) {
  AdsManager& m = startedManager();
  m.ShowFirstNetworkBannerAtTop();
  // Set by hand to values the manager did not choose itself, so that the copy shows which fields
  // it took over.
  m.FirstNetworkBannerID = "copied/banner";
  m.firstNetworkVideoWatched = true;
  const AdsManager copy(m);
  EXPECT_EQ(copy.FirstNetworkBannerID, "copied/banner");
  EXPECT_EQ(copy.UseTestIDs, m.UseTestIDs);
  // The original has a banner from the show above and an interstitial from begin, so empty
  // pointers here mean they were deliberately not shared. The watched flag, set in the original,
  // starts out clear as well.
  EXPECT_FALSE(copy.bannerView);
  EXPECT_FALSE(copy.interstitial);
  EXPECT_FALSE(copy.firstNetworkVideoWatched);
}

}  // namespace
}  // namespace kestrel::test
