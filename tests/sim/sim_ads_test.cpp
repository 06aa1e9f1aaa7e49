// kestrel-sim's --ads: the local ad networks fill, fail, come slowly or are
// skipped, and shown ads end after their time with no window to close them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

// The game's content with a scene of its own at build index 1: the ad
// manager and buttons that call it, as scene controls may.
const char* const kAdsScene = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "AdsManager", "components": [{"type": "AdsManager", "fields": {"UseTestIDs": true}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Interstitial", "components": [
        {"type": "UIRect", "fields": {"size": [200, 60], "anchor": [0.5, 0.7]}},
        {"type": "Panel"},
        {"type": "Button", "fields": {"target": "AdsManager", "handler": "ShowFirstNetworkInterstitial"}}]},
      {"name": "Rewarded", "components": [
        {"type": "UIRect", "fields": {"size": [200, 60], "anchor": [0.5, 0.5]}},
        {"type": "Panel"},
        {"type": "Button", "fields": {"target": "AdsManager", "handler": "ShowSecondNetworkRewardedVideo"}}]}
    ]}
  ]
})";

class SimAds : public ::testing::Test {
 protected:
  SimAds() {
    content_ = sim_.dir() / "content";
    std::filesystem::copy(KESTREL_CONTENT_DIR, content_, std::filesystem::copy_options::recursive);
    std::ofstream(content_ / "scenes/ads.json") << kAdsScene;
    std::ofstream(content_ / "scenes/build.json")
        << R"({"scenes": ["boot.json", "ads.json", "mission.json"]})";
    sim_.env = "KESTREL_CONTENT='" + content_.string() + "'";
  }
  SimResult run(const std::string& args, const std::string& script) { return sim_.run(args, script); }
  // The simulated time of the first log line that is exactly `text`; negative when none.
  static double when(const SimResult& r, const std::string& text) {
    for (const auto& e : r.events("log"))
      if (e.value("text", "") == text) return e.value("t", 0.0);
    return -1;
  }
  static int count(const SimResult& r, const std::string& text) {
    int n = 0;
    for (const auto& e : r.events("log")) n += e.value("text", "") == text;
    return n;
  }

  SimRunner sim_;
  std::filesystem::path content_;
};

TEST_F(SimAds, EachOutcomeEndsTheRewardedVideoItsOwnWay) {
  // content/ads.json: loads take 1 s (slow: 12 s), an ad runs 5 s.
  struct Case {
    const char* args;
    const char* result;  // the show result's line; null when nothing shows
    double at;           // when it comes
  };
  const Case cases[] = {
      {"", "Watched full Video . Result was :: Finished", 7},
      {"--ads fill", "Watched full Video . Result was :: Finished", 7},
      {"--ads skip", "No award given. Result was :: Skipped", 4.5},
      {"--ads slow", nullptr, 0},
      {"--ads fail", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    SimResult r = run(std::string(c.args) + " --seconds 8", "2s click Rewarded\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    if (!c.result) {
      EXPECT_EQ(count(r, "Watched full Video . Result was :: Finished"), 0);
      EXPECT_EQ(count(r, "No award given. Result was :: Skipped"), 0);
      continue;
    }
    EXPECT_NEAR(when(r, c.result), c.at, 0.1);
    EXPECT_EQ(count(r, c.result), 1);
  }
}

TEST_F(SimAds, TheFirstNetworksRewardedVideoLoadsOrRetriesAfterEveryFailure) {
  SimResult fill = run("--ads fill --seconds 3", "");
  EXPECT_NEAR(when(fill, "HandleRewardBasedVideoLoaded event received"), 1, 0.05);
  SimResult fail = run("--ads fail --seconds 3.5", "");
  // One new load a second, each failing after its second.
  EXPECT_EQ(count(fail, "HandleRewardBasedVideoFailedToLoad event received with message: No fill"), 3);
  EXPECT_EQ(count(fail, "HandleRewardBasedVideoLoaded event received"), 0);
}

TEST_F(SimAds, ABadOutcomeIsABadArgument) {
  SimResult r = sim_.run("--ads sometimes", "", false);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--ads needs fill, fail, slow or skip"), std::string::npos) << r.err;
  SimResult help = sim_.run("--help", "", false);
  EXPECT_NE(help.out.find("--ads fill|fail|slow|skip"), std::string::npos);
}

}  // namespace
}  // namespace kestrel::test
