// The bot pilot plays the campaign through the input layer: it wins level 1,
// the win is saved and opens level 2 in the menu, it goes round the whole loop
// from the boot scene, and a seed gives the same flight every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

std::vector<int> sceneLoads(const SimResult& r) {
  std::vector<int> v;
  for (const auto& e : r.events("scene")) v.push_back(e["index"]);
  return v;
}

TEST(SimBot, WinsLevel1WithTheFreeHelicopterAndTheMenuOpensLevel2) {
  SimRunner sim;
  std::ofstream(sim.dir() / "prefs.json") << R"({"levels": 0, "TotalCash": 0})";
  SimResult won = sim.run("--scene 2 --level 1 --heli 0 --pilot bot --seed 1 --seconds 80");
  ASSERT_EQ(won.exitCode, 0) << won.err;
  EXPECT_EQ(won.summary["state"], "GameComplete");
  EXPECT_GT(won.summary["health"].get<float>(), 0);
  // Saved to the preference file: the level is done and the win paid.
  const auto saved = nlohmann::json::parse(SimRunner::slurp(sim.dir() / "prefs.json"));
  EXPECT_EQ(saved["levels"], 1);
  EXPECT_GT(saved.value("TotalCash", 0), 0) << "a won mission pays";
  for (const auto& d : won.events("damage")) {
    if (d["kind"] == "Player") continue;
    EXPECT_NE(d["weapon"], "other") << "every hit is one of the player's weapons";
  }

  // In the menu, level 2's button now takes a click and starts level 2.
  SimResult menu = sim.run("--scene 1 --seconds 6", "@30 click 1\n@60 click 8\n@90 click Level2\n");
  ASSERT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_TRUE(menu.logged("Current Level: 2")) << menu.traceText;
  EXPECT_EQ(sceneLoads(menu), (std::vector<int>{1, 2}));
}

TEST(SimBot, GoesFromTheBootSceneThroughLevel1BackToTheLevelPanelAndBeginsLevel2) {
  SimRunner sim;
  SimResult r = sim.run("--scene 0 --pilot bot --seed 3 --seconds 75");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Boot, menu, level 1, the menu's level panel, level 2.
  const std::vector<int> loads = sceneLoads(r);
  ASSERT_GE(loads.size(), 5u) << r.traceText.substr(0, 4000);
  EXPECT_EQ(std::vector<int>(loads.begin(), loads.begin() + 5), (std::vector<int>{0, 1, 2, 1, 2}));
  EXPECT_EQ(r.summary["prefs"]["currentHeli"], 0) << "the hangar's choice was confirmed";
  EXPECT_TRUE(r.logged("Current Level: 1"));
  EXPECT_TRUE(r.logged("Current Level: 2"));
  // The first mission was won before the menu came back, and the second one is under way.
  std::vector<std::string> states;
  for (const auto& e : r.events("state")) states.push_back(e["state"]);
  std::vector<std::string> expected{"BeforeGamePlay", "GamePlay", "GameComplete", "BeforeGamePlay",
                                    "GamePlay"};
  ASSERT_GE(states.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 5), expected);
  // Each win opened the next level, and the bot went on to it.
  const auto wins = std::count(states.begin(), states.end(), "GameComplete");
  EXPECT_EQ(r.summary["prefs"]["levels"], wins);
}

TEST(SimBot, TheSameSeedFliesTheSameMission) {
  // Level 2's units fire back, so the bot's evasions (its random choices) come into play.
  SimRunner first, second;  // each from a fresh preference file
  const std::string args = "--scene 2 --level 2 --heli 0 --pilot bot --seed 7 --seconds 40";
  SimResult a = first.run(args);
  SimResult b = second.run(args);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(a.summary.dump(), b.summary.dump());
  EXPECT_EQ(a.traceText, b.traceText);
  EXPECT_FALSE(a.events("damage").empty()) << "the bot took part in a fight";
}

}  // namespace
}  // namespace kestrel::test
