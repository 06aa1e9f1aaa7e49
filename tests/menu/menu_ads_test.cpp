// What the menu asks of the ad manager: a banner at the top when it begins,
// an interstitial on the way into the hangar, and a rewarded video in the
// hangar that pays 500 cash as it is asked for, whatever the viewer does.

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/services/local_ad_networks.h"
#include "platform/services/local_ad_screen.h"
#include "platform/ui/text.h"

namespace kestrel::test {
namespace {

class MenuAdsTest : public MenuTest {
 protected:
  static LocalAdScreen& screen() { return *AdNetworks::localScreen(); }
  int cash() const { return prefs.getInt(prefkeys::kTotalCash); }
  void expectCashShown(int amount) {
    for (const Ref<Text>& label : menu()->TotalCashTxt) EXPECT_EQ(label->text, std::to_string(amount));
  }
};

TEST_F(MenuAdsTest, TheMenuBeginsWithABannerAtTheTop) {
  enterMenu();
  run(kAdLoad + 0.1f);
  const auto banners = screen().banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].position, AdPosition::Top);
  EXPECT_EQ(banners[0].size, AdSize::Banner);
  // A visit after a mission asks again and still shows just one.
  enterMenu();
  run(kAdLoad + 0.1f);
  EXPECT_EQ(screen().banners().size(), 1u);
}

TEST_F(MenuAdsTest, TheFirstBannerCarriesTheIdentifierOfTheSetTheSceneChose) {
  const AdSettings& ids = AdSettings::current();
  ASSERT_NE(ids.test.banner, ids.production.banner);
  // The real menu scene, its manager set to the test or to the production set.
  const std::string flag = R"("UseTestIDs": true)";
  const std::optional<std::string> menuText =
      readFile(std::filesystem::path(KESTREL_CONTENT_DIR) / "scenes" / "menu.json");
  ASSERT_TRUE(menuText && menuText->find(flag) != std::string::npos);
  for (const bool useTestIds : {true, false}) {
    SCOPED_TRACE(useTestIds ? "test ids" : "production ids");
    AdsManager::_instance.reset();
    useAdNetworks(LocalAdOutcome::Fill);
    std::string text = *menuText;
    if (!useTestIds) text.replace(text.find(flag), flag.size(), R"("UseTestIDs": false)");
    const World::SceneBuilder real = world.sceneBuilder();
    world.setSceneBuilder([this, text, real](World& w, int index) {
      return index == kMenuScene ? loader.loadText(w, text, "scenes/menu.json").ok : real(w, index);
    });
    enterMenu();
    world.setSceneBuilder(real);
    run(kAdLoad + 0.1f);
    const auto banners = screen().banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].adUnitId, useTestIds ? ids.test.banner : ids.production.banner);
    world.destroy(AdsManager::Instance()->gameObject());
    step();
  }
}

TEST_F(MenuAdsTest, TheWayIntoTheHangarShowsTheInterstitialOnceItHasLoaded) {
  enterMenu();
  click("1");  // still loading: nothing shows
  EXPECT_FALSE(screen().busy());
  EXPECT_EQ(shownPanel(), "GunSelectionPanel");
  click("6");
  run(kAdLoad + 0.1f);
  click("1");
  ASSERT_TRUE(screen().busy());
  EXPECT_EQ(screen().fullScreen()->kind, LocalAdScreen::Kind::Interstitial);
  EXPECT_EQ(shownPanel(), "GunSelectionPanel");
}

TEST_F(MenuAdsTest, ARewardedVideoPaysFiveHundredWhenAskedForWatchedOrSkipped) {
  struct Case {
    LocalAdOutcome outcome;
    const char* result;  // the ad manager's line when the video ends
  };
  const Case cases[] = {{LocalAdOutcome::Fill, "Watched full Video . Result was :: Finished"},
                        {LocalAdOutcome::Skip, "No award given. Result was :: Skipped"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(localAdOutcomeName(c.outcome));
    AdsManager::_instance.reset();
    useAdNetworks(c.outcome);
    prefs.setInt(prefkeys::kTotalCash, 250);
    enterMenu();
    click("1");
    run(kAdLoad + 0.1f);
    ASSERT_TRUE(AdsManager::Instance()->IsSecondNetworkRewardedVideoReady());
    click("15");
    // Paid at once, saved, and shown.
    EXPECT_EQ(cash(), 750);
    EXPECT_EQ(savedPrefs().value("TotalCash", -1), 750);
    expectCashShown(750);
    ASSERT_TRUE(screen().busy());
    EXPECT_EQ(screen().fullScreen()->kind, LocalAdScreen::Kind::RewardedVideo);
    // However the video ends, the cash stays.
    run(kAd + 0.2f);
    EXPECT_FALSE(screen().busy());
    EXPECT_EQ(log.count(c.result), 1);
    EXPECT_EQ(cash(), 750);
    world.destroy(AdsManager::Instance()->gameObject());
    step();
  }
}

TEST_F(MenuAdsTest, NoVideoReadyMeansNothingShownLoggedOrPaid) {
  struct Case {
    const char* name;
    LocalAdOutcome outcome;
    float wait;  // before the click
  };
  const Case cases[] = {{"still loading", LocalAdOutcome::Fill, 0},
                        {"no fill", LocalAdOutcome::Fail, kAdLoad + 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsManager::_instance.reset();
    useAdNetworks(c.outcome);
    prefs.deleteAll();
    enterMenu();
    click("1");
    run(c.wait);
    const nlohmann::json saved = savedPrefs();
    log.clear();
    click("15");
    step();
    EXPECT_EQ(cash(), 0);
    EXPECT_EQ(savedPrefs(), saved);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(screen().busy());
    world.destroy(AdsManager::Instance()->gameObject());
    step();
  }
}

}  // namespace
}  // namespace kestrel::test
