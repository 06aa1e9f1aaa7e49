// The trace names the weapon behind every damage to an enemy unit, and the
// one whose hit finished it: the balance table's "destroyed by" rests on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

struct WeaponCase {
  const char* script;  // after the briefing's start
  const char* weapon;  // what every damage must name
  bool blast;          // its blast reaches the truck and finishes it
};

TEST(SimHitWeapon, EachDamageNamesTheWeaponThatDealtIt) {
  SimRunner sim;
  const auto content = sim.dir() / "content";
  std::filesystem::copy(KESTREL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  // One silent tank ahead of the pad, and one weak truck behind it that only a blast reaches.
  std::ofstream(content / "levels" / "level2.json") << R"({
    "include": ["templates/tank.json", "templates/truck.json"],
    "units": [
      {"place": "Tank", "at": [0, 0, 90], "heading": 180, "ground": true,
       "set": {"EnemyAIScript.IsFire": false, "EnemyAIScript.power": 100000}},
      {"place": "Truck", "at": [6, 0, 97], "ground": true, "set": {"EnemyAIScript.power": 1}}
    ]
  })";
  sim.env = "KESTREL_CONTENT='" + content.string() + "'";
  std::ofstream(sim.dir() / "prefs.json") << R"({"levels": 1})";

  const WeaponCase cases[] = {
      {"@2 button MachineGun down\n", "gun", false},
      {"@2 button BombFire down\n", "bomb", false},
      {"@30 button Missile1 down\n@31 button Missile1 up\n", "missile1", true},
      {"@30 button Missile2 down\n@31 button Missile2 up\n", "missile2", true},
      {"@30 button Missile3 down\n@31 button Missile3 up\n", "missile3", true},
  };
  for (const WeaponCase& c : cases) {
    SCOPED_TRACE(c.weapon);
    SimResult r = sim.run("--scene 2 --level 2 --heli 0 --seconds 8", std::string("@2 click 1\n") + c.script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto damage = r.events("damage");
    ASSERT_FALSE(damage.empty()) << "the weapon reached the tank";
    for (const auto& d : damage) EXPECT_EQ(d["weapon"], c.weapon) << d.dump();
    auto destroyed = r.events("destroyed");
    EXPECT_EQ(destroyed.size(), c.blast ? 1u : 0u);
    for (const auto& d : destroyed) EXPECT_EQ(d["weapon"], c.weapon) << d.dump();
  }
}

}  // namespace
}  // namespace kestrel::test
