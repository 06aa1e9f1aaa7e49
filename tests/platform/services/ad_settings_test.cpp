/*
 * Checks how the ad settings are parsed from the content folder's ads.json, which faults are
 * logged and which values survive them. The tests that supply their own text go through the
 * fixture's read(), which writes the file into a temporary folder, points the process-wide Content
 * at it, reloads AdSettings and hands back the current settings. A LogCapture in the fixture holds
 * the error lines, so a test can compare both the parsed values and the wording. The content
 * folder and the settings are shared by the whole process, so the fixture puts them back when each
 * test ends.
 */
#include "platform/services/ad_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

// The fault cases below cut pieces out of this text by exact match, some across a line break with
// its indentation, so changing its spacing or layout breaks them. The production set has no
// rewarded identifier because that key is rejected there.
const char* const kGood = R"({
  "testIds": {"firstNetworkBanner": "t/b", "firstNetworkInterstitial": "t/i",
              "firstNetworkRewarded": "t/r", "secondNetworkGame": "t-game"},
  "productionIds": {"firstNetworkBanner": "p/b", "firstNetworkInterstitial": "p/i",
                    "secondNetworkGame": "p-game"},
  "localNetworks": {"outcome": "slow", "loadSeconds": 0.25, "slowLoadSeconds": 4, "adSeconds": 3,
                    "failMessage": "Offline", "rewardAmount": 2.5, "rewardType": "gems"}
})";

class AdSettingsTest : public ::testing::Test {
 protected:
  // Reads `text` as the content folder's ads.json; the errors it logged are in `log`.
  const AdSettings& read(const std::string& text) {
    test::writeFile(dir_ / AdSettings::kFileName, text);
    Content::setDir(dir_.path());
    // Drops lines left by an earlier read, so a loop over cases can expect exactly one error each
    // time.
    log.clear();
    AdSettings::reload();
    return AdSettings::current();
  }
  std::string file() const { return (dir_ / AdSettings::kFileName).string(); }
  // The folder must be set before the reload, which reads from it. This body runs before the
  // members are destroyed, so Content has left the temporary folder by the time dir_ goes.
  ~AdSettingsTest() override {
    Content::setDir(saved_);
    AdSettings::reload();
  }

  LogCapture log;

 private:
  test::TempDir dir_;
  // Initialised with the fixture, before a test can change the folder.
  std::filesystem::path saved_ = Content::dir();
};

TEST_F(AdSettingsTest, AGoodFileGivesBothIdentifierSetsAndTheStandInsBehaviour) {
  const AdSettings& a = read(kGood);
  EXPECT_EQ(log.errors(), 0);
  EXPECT_EQ(a.test.banner, "t/b");
  EXPECT_EQ(a.test.interstitial, "t/i");
  EXPECT_EQ(a.test.rewarded, "t/r");
  EXPECT_EQ(a.test.gameId, "t-game");
  EXPECT_EQ(a.production.banner, "p/b");
  EXPECT_EQ(a.production.interstitial, "p/i");
  // Absent from the good file, yet no error was logged: an empty production rewarded identifier is
  // normal.
  EXPECT_EQ(a.production.rewarded, "");
  EXPECT_EQ(a.production.gameId, "p-game");
  EXPECT_EQ(a.local.outcome, LocalAdOutcome::Slow);
  EXPECT_FLOAT_EQ(a.local.loadSeconds, 0.25f);
  EXPECT_FLOAT_EQ(a.local.slowLoadSeconds, 4);
  EXPECT_FLOAT_EQ(a.local.adSeconds, 3);
  EXPECT_EQ(a.local.failMessage, "Offline");
  EXPECT_DOUBLE_EQ(a.local.rewardAmount, 2.5);
  EXPECT_EQ(a.local.rewardType, "gems");
}

TEST_F(AdSettingsTest, TheShippedFileIsGoodAndHasEveryIdentifier) {
  Content::setDir(KESTREL_CONTENT_DIR);
  AdSettings::reload();
  const AdSettings& a = AdSettings::current();
  EXPECT_EQ(log.errors(), 0);
  // production.rewarded is left out, since the file may not set it.
  for (const std::string* id : {&a.test.banner, &a.test.interstitial, &a.test.rewarded, &a.test.gameId,
                                &a.production.banner, &a.production.interstitial, &a.production.gameId})
    EXPECT_FALSE(id->empty());
  EXPECT_NE(a.test.banner, a.production.banner);
  EXPECT_EQ(a.local.outcome, LocalAdOutcome::Fill);
}

// Each fault is one error line naming the file and the field; the rest of the file still counts.
TEST_F(AdSettingsTest, EveryFaultIsOneLineNamingTheFileAndTheField) {
  struct Case {
    const char* name;
    std::string from, to;  // replaced in the good file
    std::string error;     // what follows "Ads: FILE: "
  };
  const Case cases[] = {
      {"an id of the wrong kind", R"("t/b")", "5",
       "'testIds.firstNetworkBanner' must be a string, got 5; left empty"},
      {"a missing id", "\"p/i\",\n                    \"secondNetworkGame\": \"p-game\"", R"("p/i")",
       "'productionIds.secondNetworkGame' is missing; left empty"},
      {"an unknown id", R"("firstNetworkRewarded": "t/r")",
       R"("firstNetworkRewarded": "t/r", "firstNetworkVideo": "v")",
       "'testIds.firstNetworkVideo' is not a setting; ignored"},
      {"a production rewarded unit", R"("p/i",)", R"("p/i", "firstNetworkRewarded": "p/r",)",
       "'productionIds.firstNetworkRewarded' is not a setting; ignored"},
      {"a set that is no object",
       "{\"firstNetworkBanner\": \"p/b\", \"firstNetworkInterstitial\": \"p/i\",\n                    "
       "\"secondNetworkGame\": \"p-game\"}",
       "3", "'productionIds' must be an object, got 3"},
      {"an unknown outcome", R"("slow")", R"("often")",
       "'localNetworks.outcome' must be one of fill, fail, slow, skip, got \"often\"; ignored"},
      {"negative seconds", R"("loadSeconds": 0.25)", R"("loadSeconds": -1)",
       "'localNetworks.loadSeconds' must be a number of seconds from 0 to 3600, got -1; ignored"},
      {"an ad of no length", R"("adSeconds": 3)", R"("adSeconds": 0)",
       "'localNetworks.adSeconds' must be a number of seconds above 0, at most 3600, got 0; ignored"},
      {"an ad shorter than a float holds", R"("adSeconds": 3)", R"("adSeconds": 1e-300)",
       "'localNetworks.adSeconds' must be a number of seconds above 0, at most 3600, got 1e-300; ignored"},
      {"a reward that is text", R"("rewardAmount": 2.5)", R"("rewardAmount": "lots")",
       "'localNetworks.rewardAmount' must be a number, got \"lots\"; ignored"},
      {"an unknown section", R"("localNetworks")", R"("localNetwork")",
       "'localNetwork' is not a setting; ignored"},
      {"a control byte in a key", R"("localNetworks")", R"("local\u001b[2JNetworks")",
       "'local\\x1b[2JNetworks' is not a setting; ignored"},
      {"a control byte in a value", R"("slow")", R"("sl\u0007ow")",
       "'localNetworks.outcome' must be one of fill, fail, slow, skip, got \"sl\\x07ow\"; ignored"},
      {"a control byte in a field", R"("rewardType")", R"("reward\rType")",
       "'localNetworks.reward\\rType' is not a setting; ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = kGood;
    // The first match is the one replaced. The quotes in the patterns matter: "adSeconds" with its
    // opening quote does not match inside "loadSeconds".
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    const AdSettings& a = read(text);
    // An assertion, because the next line indexes the first log line and needs it to exist.
    ASSERT_EQ(log.errors(), 1) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(log.lines()[0].text, "Ads: " + file() + ": " + c.error);
    // Everything else was read.
    EXPECT_EQ(a.test.interstitial, "t/i");
    // Replacing the whole production set with 3 is the one case that loses this identifier too.
    EXPECT_EQ(a.production.interstitial, c.to == "3" ? "" : "p/i");
  }
}

TEST_F(AdSettingsTest, AFaultyValueKeepsItsDefault) {
  const LocalAdBehaviour defaults;
  const AdSettings& a = read(R"({"testIds": {"firstNetworkBanner": 1, "firstNetworkInterstitial": "t/i",
    "firstNetworkRewarded": "t/r", "secondNetworkGame": "g"},
    "productionIds": {"firstNetworkBanner": "p/b", "firstNetworkInterstitial": "p/i", "secondNetworkGame": "g"},
    "localNetworks": {"outcome": "sometimes", "adSeconds": 1e9, "loadSeconds": "soon"}})");
  // One each for the numeric banner, the unknown outcome, adSeconds of 1e9 (over the 3600 limit)
  // and the textual loadSeconds.
  EXPECT_EQ(log.errors(), 4);
  EXPECT_EQ(a.test.banner, "");
  EXPECT_EQ(a.local.outcome, defaults.outcome);
  EXPECT_EQ(a.local.adSeconds, defaults.adSeconds);
  EXPECT_EQ(a.local.loadSeconds, defaults.loadSeconds);
}

TEST_F(AdSettingsTest, AFileThatCannotBeUsedLeavesNoIdentifiers) {
  struct Case {
    const char* name;
    const char* text;
    const char* says;  // part of the one error line
  };
  const Case cases[] = {
      {"not JSON", "{\"testIds\": ", "is not valid JSON"},
      {"not an object", "[1, 2]", "is not a JSON object of the ad settings; no ad identifiers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AdSettings& a = read(c.text);
    ASSERT_EQ(log.errors(), 1);
    // rfind with position 0 is a starts-with test. A fault of the whole file has a space after the
    // file name, where a fault of one field has a colon.
    EXPECT_EQ(log.lines()[0].text.rfind("Ads: " + file() + " ", 0), 0u) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(a.test.banner.empty());
    EXPECT_TRUE(a.production.gameId.empty());
  }
  // Missing, and an empty object: each set is named as missing.
  std::filesystem::remove(file());
  log.clear();
  // Reloads directly, since read() would write the file again; Content still points at the
  // temporary folder from the last case.
  AdSettings::reload();
  EXPECT_EQ(log.count("Ads: " + file(), true), 1);
  log.clear();
  read("{}");
  EXPECT_EQ(log.count("Ads: " + file() + ": 'testIds' is missing; no test identifiers"), 1);
  EXPECT_EQ(log.count("Ads: " + file() + ": 'productionIds' is missing; no production identifiers"), 1);
}

TEST_F(AdSettingsTest, OutcomesReadBackByName) {
  for (LocalAdOutcome o :
       {LocalAdOutcome::Fill, LocalAdOutcome::Fail, LocalAdOutcome::Slow, LocalAdOutcome::Skip})
    EXPECT_EQ(parseLocalAdOutcome(localAdOutcomeName(o)), o);
  // Names are matched by case: "fill" is accepted, "Fill" is not, and an unknown name gives an
  // empty result instead of a fallback outcome.
  EXPECT_FALSE(parseLocalAdOutcome("Fill"));
  EXPECT_FALSE(parseLocalAdOutcome(""));
}

}  // namespace
}  // namespace kestrel
