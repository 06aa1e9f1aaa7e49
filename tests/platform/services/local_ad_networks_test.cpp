#include "platform/services/local_ad_networks.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/ad_networks.h"
#include "platform/services/local_ad_screen.h"

namespace kestrel {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// In seconds, and far enough apart that a test can stop between them: after kLoad an ordinary load
// is through while a slow one still has 1.5 seconds to go.
constexpr float kLoad = 0.5f, kSlowLoad = 2, kAd = 1;

LocalAdBehaviour behaviour(LocalAdOutcome outcome) {
  LocalAdBehaviour b;
  b.outcome = outcome;
  b.loadSeconds = kLoad;
  b.slowLoadSeconds = kSlowLoad;
  b.adSeconds = kAd;
  b.failMessage = "Nothing to show";
  b.rewardAmount = 3;
  b.rewardType = "lives";
  return b;
}

// Both stand-ins on one screen, advanced as AdNetworks::dispatch does.
struct Networks {
  // The Skip outcome is also passed to the screen, since skipping happens while an ad plays; the
  // networks themselves load as they do for Fill.
  explicit Networks(LocalAdOutcome outcome = LocalAdOutcome::Fill)
      : screen(std::make_shared<LocalAdScreen>(outcome == LocalAdOutcome::Skip)),
        first(behaviour(outcome), screen),
        second(behaviour(outcome), screen) {}
  void run(float seconds) {
    // The small slack absorbs float error in the sum, so that a whole number of frames does not
    // gain an extra one. run(kFrame) takes exactly one step, and run(kLoad + kFrame) takes 31: 30
    // for the load and one to spare.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
      screen->advance(kFrame);
      first.dispatch(kFrame);
      second.dispatch(kFrame);
    }
  }
  // Declared before the networks because members are built in this order and both constructors are
  // given the screen.
  std::shared_ptr<LocalAdScreen> screen;
  LocalFirstAdNetwork first;
  LocalSecondAdNetwork second;
};

// What the rewarded video's events said, in order.
std::vector<std::string> listen(AdRewardedVideo& v, std::vector<std::string>& heard) {
  // The handlers keep a reference to the caller's vector, so it must be alive whenever one of
  // these events fires.
  v.OnAdLoaded.add([&] { heard.push_back("loaded"); });
  v.OnAdFailedToLoad.add([&](const std::string& m) { heard.push_back("failed: " + m); });
  v.OnAdOpening.add([&] { heard.push_back("opening"); });
  v.OnAdStarted.add([&] { heard.push_back("started"); });
  // The type is the one set in behaviour(), so a reward reads "rewarded lives" in the expected
  // lists.
  v.OnAdRewarded.add([&](const AdReward& r) { heard.push_back("rewarded " + r.Type); });
  v.OnAdClosed.add([&] { heard.push_back("closed"); });
  v.OnAdLeavingApplication.add([&] { heard.push_back("left"); });
  return heard;
}

TEST(LocalAdNetworks, LoadsTakeTheirTimeAndFillOrFailAsTheOutcomeSays) {
  struct Case {
    LocalAdOutcome outcome;
    float loadedAfter;  // negative: never
  };
  const Case cases[] = {{LocalAdOutcome::Fill, kLoad},
                        {LocalAdOutcome::Skip, kLoad},
                        {LocalAdOutcome::Slow, kSlowLoad},
                        {LocalAdOutcome::Fail, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(localAdOutcomeName(c.outcome));
    Networks n(c.outcome);
    std::shared_ptr<AdInterstitial> interstitial = n.first.createInterstitial("unit/i");
    interstitial->loadAd(AdRequest{});
    n.first.rewardedVideo().loadAd(AdRequest{}, "unit/r");
    n.second.initialize("game");
    EXPECT_FALSE(interstitial->isLoaded());  // never within the call
    // A failing load has no time at which it fills, so it is watched for the slow time, the
    // longest a load can take here. If it were going to fill, it would have done so by then.
    const float expected = c.loadedAfter < 0 ? kSlowLoad : c.loadedAfter;
    // Stops just short of the load, then goes just past it. For Fill that is 0.4 seconds with
    // nothing loaded, then about 0.13 more, ending near 0.53 against a load of 0.5.
    n.run(expected - 0.1f);
    EXPECT_FALSE(interstitial->isLoaded());
    EXPECT_FALSE(n.first.rewardedVideo().isLoaded());
    EXPECT_FALSE(n.second.isReady());
    n.run(0.1f + 2 * kFrame);
    const bool fills = c.loadedAfter >= 0;
    EXPECT_EQ(interstitial->isLoaded(), fills);
    EXPECT_EQ(n.first.rewardedVideo().isLoaded(), fills);
    EXPECT_EQ(n.second.isReady(), fills);
    EXPECT_EQ(n.second.isReady(LocalSecondAdNetwork::kRewardedPlacement), fills);
    // A placement the network doesn't know is not ready even when the known ones have filled.
    EXPECT_FALSE(n.second.isReady("elsewhere"));
  }
}

TEST(LocalAdNetworks, AnAdWithoutAUnitNeverLoads) {
  Networks n;
  std::vector<std::string> heard;
  listen(n.first.rewardedVideo(), heard);
  n.first.rewardedVideo().loadAd(AdRequest{}, "");
  std::shared_ptr<AdBanner> banner = n.first.createBanner("", AdSize::Banner, AdPosition::Top);
  banner->loadAd(AdRequest{});
  // Long enough for a normal load to have come through, so the empty banner list shows a refusal
  // and not just a wait.
  n.run(kLoad + kFrame);
  EXPECT_EQ(heard, std::vector<std::string>{"failed: No ad unit id"});
  EXPECT_TRUE(n.screen->banners().empty());
}

TEST(LocalAdNetworks, CallbacksWaitForTheNextDispatchAndANewLoadFromOneWaitsItsTime) {
  Networks n(LocalAdOutcome::Fail);
  AdRewardedVideo& v = n.first.rewardedVideo();
  int failures = 0;
  // Retrying from the handler, as the game does: one load per failure, each taking its time.
  v.OnAdFailedToLoad.add([&](const std::string&) {
    ++failures;
    v.loadAd(AdRequest{}, "unit/r");
  });
  bool initialised = false;
  n.first.initialize([&] { initialised = true; });
  EXPECT_FALSE(initialised);
  v.loadAd(AdRequest{}, "unit/r");
  // A dispatch of no time still delivers callbacks that are due, here the one for initialize, but
  // brings the pending load no nearer its end.
  n.first.dispatch(0);
  EXPECT_TRUE(initialised);
  EXPECT_EQ(failures, 0);
  // The failures come at about 0.5, 1.0 and 1.5 seconds. Each starts another load, so there are
  // four loads by the end: the first and three retries, the last still pending. A retry that
  // failed at once inside the same dispatch would push both counts far higher.
  n.run(3 * kLoad + kFrame);
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(n.first.counts().rewardedLoads, 4);
}

TEST(LocalAdNetworks, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  Networks n;
  AdRewardedVideo& v = n.first.rewardedVideo();
  bool second = false;
  // Added ahead of the working handler, so the flag below can be set only if the event carries on
  // after the exception.
  v.OnAdLoaded.add([] { throw std::runtime_error("broken handler"); });
  v.OnAdLoaded.add([&] { second = true; });
  v.loadAd(AdRequest{}, "unit/r");
  n.run(kLoad + kFrame);
  EXPECT_TRUE(second);
  EXPECT_EQ(log.count("Ads: an ad callback failed: broken handler"), 1);
}

TEST(LocalAdNetworks, HandlersRemovedByTokenHearNothingMore) {
  Networks n;
  AdRewardedVideo& v = n.first.rewardedVideo();
  int calls = 0;
  const int token = v.OnAdLoaded.add([&] { ++calls; });
  // A handler removing another while the event runs: that one is not called.
  v.OnAdLoaded.add([&] { v.OnAdLoaded.remove(token); });
  // Tokens are matched exactly, so removing an unknown one is harmless and both handlers remain.
  v.OnAdLoaded.remove(token + 1000);  // another event's token removes nothing
  EXPECT_EQ(v.OnAdLoaded.size(), 2u);
  // Handlers run in the order they were added: the counter runs first and is then removed by the
  // second handler. That gives one call and one handler left, and the second firing leaves the
  // count at 1.
  v.OnAdLoaded();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(v.OnAdLoaded.size(), 1u);
  v.OnAdLoaded();
  EXPECT_EQ(calls, 1);
}

TEST(LocalAdNetworks, ARewardedVideoPlaysOnTheScreenAndSaysSo) {
  struct Case {
    const char* name;
    bool presented, clickThrough, closeEarly;
    std::vector<std::string> heard;
  };
  const std::vector<std::string> opened{"loaded", "opening", "started"};
  // Appends a case's own ending to the three events that start every showing, so the table lists
  // only where the cases differ.
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = opened;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const Case cases[] = {
      {"watched, nobody presenting", false, false, false, with({"rewarded lives", "closed"})},
      {"clicked, then watched", false, true, false, with({"left", "rewarded lives", "closed"})},
      {"closed early", true, false, true, with({"closed"})},
      {"watched, then closed", true, false, false, with({"rewarded lives", "closed"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Networks n;
    // Decides how an ad ends. With nobody presenting, it closes by itself when its time is up;
    // with a presenter, it stays until close() is called.
    n.screen->setPresented(c.presented);
    std::vector<std::string> heard;
    AdRewardedVideo& v = n.first.rewardedVideo();
    listen(v, heard);
    v.show();  // not loaded: nothing
    EXPECT_FALSE(n.screen->busy());
    v.loadAd(AdRequest{}, "unit/r");
    n.run(kLoad + kFrame);
    v.show();
    ASSERT_TRUE(n.screen->busy());
    const LocalAdScreen::FullScreen& ad = *n.screen->fullScreen();
    EXPECT_EQ(ad.adUnit, "unit/r");
    EXPECT_TRUE(ad.rewarded);
    EXPECT_EQ(ad.length, kAd);
    // One frame lets "opening" and "started" be heard before the click or the early close, which
    // keeps the order of events fixed.
    n.run(kFrame);
    if (c.clickThrough) n.screen->clickThrough();
    if (c.closeEarly) n.screen->close();
    // Runs the ad past its length. An ad closed early is already gone, so the extra time must add
    // no reward to what was heard.
    n.run(kAd + kFrame);
    // A presented ad that ran its time waits for the player.
    EXPECT_EQ(n.screen->busy(), c.presented && !c.closeEarly);
    if (n.screen->busy()) {
      EXPECT_TRUE(n.screen->fullScreen()->done());
      n.screen->close();
      n.run(kFrame);
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(v.isLoaded());  // shown once; the game loads the next
  }
}

TEST(LocalAdNetworks, TheSecondNetworkAnswersEveryShow) {
  struct Case {
    const char* name;
    LocalAdOutcome outcome;
    bool closeEarly;
    AdShowResult result;
  };
  const Case cases[] = {
      {"finished", LocalAdOutcome::Fill, false, AdShowResult::Finished},
      {"closed early", LocalAdOutcome::Fill, true, AdShowResult::Skipped},
      {"the viewer skips", LocalAdOutcome::Skip, false, AdShowResult::Skipped},
      {"nothing loaded", LocalAdOutcome::Fail, false, AdShowResult::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Networks n(c.outcome);
    std::vector<AdShowResult> results;
    AdShowOptions options;
    options.resultCallback = [&](AdShowResult r) { results.push_back(r); };
    n.second.initialize("game");
    n.run(kLoad + kFrame);
    // Called even when nothing has loaded: the caller still gets an answer, Failed, and gets it
    // from a later dispatch like the other results. Code waiting on the callback is therefore not
    // left hanging.
    n.second.show(LocalSecondAdNetwork::kRewardedPlacement, options);
    EXPECT_TRUE(results.empty());  // never from inside the call
    n.run(kFrame);
    if (c.closeEarly) n.screen->close();
    n.run(kAd + kFrame);
    // Comparing the whole list also catches a second answer to the same show. Nobody presents the
    // screen here, so the finished ad goes without a close().
    EXPECT_EQ(results, std::vector<AdShowResult>{c.result});
    EXPECT_FALSE(n.screen->busy());
  }
}

TEST(LocalAdNetworks, TheSecondNetworkStartsOnceAndOnlyWithAGameId) {
  LogCapture log;
  Networks n;
  n.second.initialize("");
  EXPECT_FALSE(n.second.isInitialized());
  EXPECT_EQ(log.errors(), 1);
  // The refused empty id does not use up the one start: this call still works. The next one
  // changes neither the count nor the id.
  n.second.initialize("game");
  n.second.initialize("other");
  EXPECT_EQ(n.second.initializations(), 1);
  EXPECT_EQ(n.second.gameId(), "game");
}

TEST(LocalAdNetworks, OneFullScreenAdAtATime) {
  LogCapture log;
  Networks n;
  std::shared_ptr<AdInterstitial> a = n.first.createInterstitial("unit/a");
  std::shared_ptr<AdInterstitial> b = n.first.createInterstitial("unit/b");
  a->loadAd(AdRequest{});
  b->loadAd(AdRequest{});
  n.run(kLoad + kFrame);
  a->show();
  a.reset();  // the game lets go of a shown interstitial at once; it stays up
  // The first ad is still up although its handle is gone, so this show is refused with a log line.
  // The refusal must not use up the loaded ad, as the same handle is shown again once the screen
  // is free.
  b->show();
  ASSERT_TRUE(n.screen->busy());
  EXPECT_EQ(n.screen->fullScreen()->adUnit, "unit/a");
  EXPECT_TRUE(b->isLoaded());  // refused, so still there for later
  EXPECT_EQ(log.count("Ads: another ad is on screen; the interstitial not shown"), 1);
  n.run(kAd + kFrame);
  EXPECT_FALSE(n.screen->busy());
  b->show();
  EXPECT_EQ(n.screen->fullScreen()->adUnit, "unit/b");
}

TEST(LocalAdNetworks, BannersShowOnceLoadedUnlessHiddenAndLeaveWithTheirLastHandle) {
  Networks n;
  std::shared_ptr<AdBanner> top = n.first.createBanner("unit/b", AdSize::SmartBanner, AdPosition::Top);
  std::shared_ptr<AdBanner> corner = n.first.createBanner("unit/b", AdSize::Banner, AdPosition::BottomLeft);
  top->loadAd(AdRequest{});
  corner->loadAd(AdRequest{});
  corner->hide();  // hidden while loading: stays hidden when it loads
  EXPECT_TRUE(n.screen->banners().empty());
  n.run(kLoad + kFrame);
  // Both banners have loaded, but the hidden one is not on the screen. Calling show() later puts
  // it there without another load.
  ASSERT_EQ(n.screen->banners().size(), 1u);
  EXPECT_EQ(n.screen->banners()[0].position, AdPosition::Top);
  EXPECT_EQ(n.screen->banners()[0].size, AdSize::SmartBanner);
  corner->show();
  EXPECT_EQ(n.screen->banners().size(), 2u);
  // Dropping the last handle takes the banner down with no call to hide(), so whoever wants a
  // banner to stay must keep its handle.
  top.reset();
  ASSERT_EQ(n.screen->banners().size(), 1u);
  EXPECT_EQ(n.screen->banners()[0].position, AdPosition::BottomLeft);
  // A banner outliving its network (replaced at start-up) is still safe to use and drop.
  std::shared_ptr<AdBanner> orphan;
  {
    // The networks and their screen handle end with this scope, so the calls on the banner below
    // run with its network already destroyed.
    Networks gone;
    orphan = gone.first.createBanner("unit/o", AdSize::Banner, AdPosition::Top);
  }
  orphan->loadAd(AdRequest{});
  orphan->hide();
  orphan.reset();
}

TEST(LocalAdNetworks, RequestsAreCountedWithWhetherTheyWereDefault) {
  Networks n;
  n.first.rewardedVideo().loadAd(AdRequest{}, "unit/r");
  EXPECT_TRUE(n.first.counts().allRequestsDefault);
  AdRequest targeted;
  targeted.keywords = {"helicopters"};
  // The handle is a temporary, gone at the end of the statement, and no time is dispatched. The
  // load is counted all the same, because counting happens when it is asked for.
  n.first.createInterstitial("unit/i")->loadAd(targeted);
  EXPECT_FALSE(n.first.counts().allRequestsDefault);
  EXPECT_EQ(n.first.counts().interstitialLoads, 1);
  EXPECT_EQ(n.first.counts().rewardedLoads, 1);
}

TEST(AdNetworks, TheLocalStandInsAreTheDefaultAndDispatchMovesTheirScreen) {
  AdNetworks::useLocal(behaviour(LocalAdOutcome::Fill));
  ASSERT_NE(AdNetworks::localScreen(), nullptr);
  EXPECT_EQ(&AdNetworks::first(), AdNetworks::localFirst());
  EXPECT_EQ(&AdNetworks::second(), AdNetworks::localSecond());
  AdNetworks::second().initialize("game");
  // 40 frames are about 0.67 seconds, past the 0.5 a load takes.
  for (int i = 0; i < 40; ++i) AdNetworks::dispatch(kFrame);
  ASSERT_TRUE(AdNetworks::second().isReady());
  AdNetworks::second().show();
  // A single step of half the ad's length. The elapsed time read below shows that dispatch moves
  // the screen once per call, by the time it was given.
  AdNetworks::dispatch(kAd / 2);
  ASSERT_NE(AdNetworks::localScreen()->fullScreen(), nullptr);
  EXPECT_NEAR(AdNetworks::localScreen()->fullScreen()->elapsed, kAd / 2, 1e-5f);
  // A front end that draws the ads keeps drawing them across a new choice of stand-ins.
  AdNetworks::localScreen()->setPresented(true);
  AdNetworks::useLocal(behaviour(LocalAdOutcome::Fail));
  EXPECT_TRUE(AdNetworks::localScreen()->presented());
  AdNetworks::localScreen()->setPresented(false);
  AdNetworks::useLocal();
}

}  // namespace
}  // namespace kestrel
