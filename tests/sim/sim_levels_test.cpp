// The mission's levels through the real kestrel-sim: a later level's units
// shoot down a helicopter that only hovers, level 1's gun held from the start
// hits the target it faces, and a small level 2 is won with "levels" advanced.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

// Gives the first match in trace order as text to print, or an empty string when the state was
// never reached.
std::string firstOf(const std::vector<nlohmann::json>& states, const std::string& state) {
  for (const auto& s : states)
    if (s["state"] == state) return s.dump();
  return "";
}

TEST(SimLevels, AHelicopterThatOnlyHoversInLevel2IsShotDown) {
  SimRunner sim;
  // Space is held from frame 10 to 90 to lift off; after that no input comes.
  SimResult r = sim.run("--scene 2 --level 2 --heli 0 --seconds 120",
                        "@2 click 1\n@10 key space down\n@90 key space up\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_EQ(r.summary["state"], "GameFail");
  ASSERT_FALSE(firstOf(r.events("state"), "GameFail").empty());
  auto damage = r.events("damage");
  ASSERT_FALSE(damage.empty());
  // Replays the hits from full health: a rocket and then a bullet give 500, 480, 473. A hit
  // missing from the trace would break the chain. Health is not cut off at 0: a rocket at 7 left
  // gives -13.
  float health = 500;
  for (const auto& d : damage) {
    EXPECT_EQ(d["kind"], "Player") << d.dump();
    EXPECT_EQ(d["target"], "AllHelisParent/Heli0");
    const float amount = d["amount"];
    EXPECT_TRUE(amount == 7 || amount == 20) << "a bullet or a rocket: " << amount;
    health -= amount;
    EXPECT_FLOAT_EQ(d["health"].get<float>(), health);
  }
  EXPECT_LE(health, 0);
  EXPECT_GT(r.summary["live"]["enemies"].get<int>(), 0) << "the units that shot it still stand";
}

TEST(SimLevels, Level1sGunHeldFromTheStartDestroysTheTankAhead) {
  SimRunner sim;
  // The practice tank ahead of the pad falls to the first bursts; the helicopter rising
  // off the pad then lifts the aim off everything behind it.
  SimResult r = sim.run("--scene 2 --level 1 --heli 0 --seconds 30 --trace-every 60",
                        "@2 click 1\n@2 button MachineGun down\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto damage = r.events("damage");
  ASSERT_FALSE(damage.empty());
  const std::string target = damage.front()["target"];
  EXPECT_EQ(damage.front()["amount"], 5) << "the gun";
  EXPECT_LT(damage.front()["t"].get<double>(), 2) << "the target is in the gun's line from the start";
  for (const auto& d : damage) EXPECT_NE(d["kind"], "Player") << "level 1's units hold their fire";
  auto destroyed = r.events("destroyed");
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0]["target"], target);
  // live.enemies drops by that one unit.
  int before = -1, after = -1;
  for (const auto& s : r.events("sample")) {
    (s["t"].get<double>() < destroyed[0]["t"].get<double>() ? before : after) = s["live"]["enemies"];
  }
  ASSERT_GT(before, 0);
  EXPECT_EQ(after, before - 1);
  EXPECT_EQ(r.summary["prefs"]["countTarget"], 1);
}

TEST(SimLevels, ASmallLevel2WonWithTheGunAdvancesLevelsTo2) {
  SimRunner sim;
  const auto content = sim.dir() / "content";
  std::filesystem::copy(KESTREL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  // One weak tank ahead: the level's only target.
  std::ofstream(content / "levels" / "level2.json") << R"({
    "include": ["templates/tank.json"],
    "units": [{"place": "Tank", "at": [0, 0, 100], "heading": 180,
               "set": {"EnemyAIScript.IsFire": false, "EnemyAIScript.power": 40}}]
  })";
  sim.env = "KESTREL_CONTENT='" + content.string() + "'";
  std::ofstream(sim.dir() / "prefs.json") << R"({"levels": 1})";  // level 1 done, level 2 open
  SimResult r =
      sim.run("--scene 2 --level 2 --heli 0 --seconds 20", "@2 click 1\n@2 button MachineGun down\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_EQ(r.events("destroyed").size(), 1u);
  EXPECT_EQ(r.summary["state"], "GameComplete");
  EXPECT_EQ(r.summary["live"]["enemies"], 0);
  EXPECT_EQ(r.summary["prefs"]["levels"], 2);
  // Saved, not only held: the preference file says so.
  const auto saved = nlohmann::json::parse(SimRunner::slurp(sim.dir() / "prefs.json"));
  EXPECT_EQ(saved["levels"], 2);
}

}  // namespace
}  // namespace kestrel::test
