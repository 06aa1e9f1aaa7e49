// The menu through the real kestrel-sim, clicked as a player would: the
// hangar (browse, buy, confirm), a level button, the loading panel and the
// mission scene a second later with the chosen helicopter, and a whole round
// from the boot scene into a mission and back to the level panel.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

constexpr const char* kNotClicked = "click: no active, clickable button";

void expectNoErrors(const SimResult& r) {
  EXPECT_TRUE(r.err.empty()) << r.err;
  for (const auto& e : r.events("log")) EXPECT_NE(e["level"], "error") << e["text"];
  EXPECT_FALSE(r.logged(kNotClicked)) << "every scripted click found its button";
}

// The scene events as (index, simulated time).
std::vector<std::pair<int, double>> scenes(const SimResult& r) {
  std::vector<std::pair<int, double>> out;
  for (const auto& e : r.events("scene")) out.emplace_back(e["index"].get<int>(), e["t"].get<double>());
  return out;
}

double timeOfLog(const SimResult& r, const std::string& text) {
  for (const auto& e : r.events("log"))
    if (e["text"] == text) return e["t"].get<double>();
  return -1;
}

// Applies `edit` to the object named `name` anywhere in a scene's object tree.
bool editObject(nlohmann::json& objects, const std::string& name,
                const std::function<void(nlohmann::json&)>& edit) {
  for (auto& o : objects) {
    if (o.value("name", "") == name) {
      edit(o);
      return true;
    }
    if (o.contains("children") && editObject(o["children"], name, edit)) return true;
  }
  return false;
}

TEST(SimMenu, TheHangarBuysAndConfirmsAndTheLevelButtonFliesTheChosenHelicopter) {
  SimRunner sim;
  // The game's content with the mission's helicopters standing apart, so the
  // player's position tells which one flies.
  const auto content = sim.dir() / "content";
  std::filesystem::copy(KESTREL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const auto missionFile = content / "scenes" / "mission.json";
  nlohmann::json mission = nlohmann::json::parse(SimRunner::slurp(missionFile));
  ASSERT_TRUE(editObject(mission["objects"], "AllHelisParent", [](nlohmann::json& helis) {
    for (size_t i = 0; i < helis["children"].size(); ++i)
      helis["children"][i]["position"] = {25.0 * static_cast<double>(i), 6.45, 0};
  }));
  std::ofstream(missionFile) << mission.dump(1);
  sim.env = "KESTREL_CONTENT='" + content.string() + "'";
  std::ofstream(sim.dir() / "prefs.json") << R"({"TotalCash": 3500})";

  // Hangar; browse back from 0 to the last helicopter and forward again to
  // 2; buy it with all the cash; confirm; level 1.
  const char* script =
      "@3 click 1\n"
      "@6 click 12\n"
      "@9 click 11\n"
      "@12 click 11\n"
      "@15 click 11\n"
      "@18 click 14\n"
      "@21 click 8\n"
      "@30 click Level1\n";
  SimResult r = sim.run("--frames 150 --trace-every 10", script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectNoErrors(r);

  // Bought with exactly enough cash, confirmed and saved at once.
  EXPECT_EQ(r.summary["prefs"]["TotalCash"], 0);
  EXPECT_EQ(r.summary["prefs"]["heli2"], 1);
  EXPECT_EQ(r.summary["prefs"]["currentHeli"], 2);
  const nlohmann::json saved = nlohmann::json::parse(SimRunner::slurp(sim.dir() / "prefs.json"));
  EXPECT_EQ(saved["currentHeli"], 2);

  // The level button's line, then the mission scene one second later.
  const double clicked = timeOfLog(r, "Current Level: 1");
  ASSERT_GE(clicked, 0);
  auto loads = scenes(r);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].first, 1);
  EXPECT_EQ(loads[1].first, 2);
  EXPECT_NEAR(loads[1].second - clicked, 1.0, 2.0 / 60);
  EXPECT_EQ(r.summary["scene"], 2);
  EXPECT_EQ(r.summary["state"], "BeforeGamePlay");

  // Helicopter 2 flies: it stands 50 m along x.
  bool sampled = false;
  for (const auto& s : r.events("sample")) {
    if (s["state"].is_null()) continue;
    sampled = true;
    EXPECT_NEAR(s["pos"][0].get<double>(), 50.0, 1.0) << "frame " << s["frame"];
  }
  EXPECT_TRUE(sampled);
}

TEST(SimMenu, TheHangarsVideoPaysFiveHundredOnceOneIsReady) {
  SimRunner sim;
  // The game's content with the local ad networks loading in 2 s and
  // showing a video of 3 s.
  const auto content = sim.dir() / "content";
  std::filesystem::copy(KESTREL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const auto adsFile = content / "ads.json";
  nlohmann::json ads = nlohmann::json::parse(SimRunner::slurp(adsFile));
  ads["localNetworks"]["outcome"] = "fill";
  ads["localNetworks"]["loadSeconds"] = 2;
  ads["localNetworks"]["adSeconds"] = 3;
  std::ofstream(adsFile) << ads.dump(1);
  sim.env = "KESTREL_CONTENT='" + content.string() + "'";
  // Asked for while the video still loads (nothing), then once it is ready.
  SimResult r = sim.run("--frames 480", "@3 click 1\n@30 click 15\n3s click 15\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectNoErrors(r);
  EXPECT_EQ(r.summary["prefs"]["TotalCash"], 500);
  const nlohmann::json saved = nlohmann::json::parse(SimRunner::slurp(sim.dir() / "prefs.json"));
  EXPECT_EQ(saved["TotalCash"], 500);
  // The video ran to its end after the second request.
  const double watched = timeOfLog(r, "Watched full Video . Result was :: Finished");
  EXPECT_GE(watched, 3.0 + 3.0 - 0.1);
}

TEST(SimMenu, FromTheBootSceneThroughTheHangarIntoAMissionAndBackToTheLevelPanel) {
  SimRunner sim;
  // Boot, menu; hangar, confirm, level 1; play, pause, back to the menu
  // (the time scale left at 0 by the pause); hangar, confirm, the level
  // panel, level 1 again.
  const char* script =
      "@5 click 1\n"
      "@8 click 8\n"
      "@11 click Level1\n"
      "@90 click 1\n"
      "@120 click 6\n"
      "@130 click 3\n"
      "@140 click 1\n"
      "@143 click 8\n"
      "@146 click Level1\n";
  SimResult r = sim.run("--scene 0 --frames 240", script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectNoErrors(r);
  std::vector<int> order;
  for (const auto& [index, t] : scenes(r)) order.push_back(index);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 1, 2}));
  std::vector<std::string> states;
  for (const auto& e : r.events("state")) states.push_back(e["state"]);
  EXPECT_EQ(states, (std::vector<std::string>{"BeforeGamePlay", "GamePlay", "GamePause", "BeforeGamePlay"}));
  EXPECT_EQ(r.summary["scene"], 2);
  EXPECT_EQ(r.summary["prefs"]["heli0"], 1);
  EXPECT_EQ(r.summary["prefs"]["currentHeli"], 0);
}

}  // namespace
}  // namespace kestrel::test
