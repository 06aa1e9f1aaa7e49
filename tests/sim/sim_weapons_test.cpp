// The weapons through the real kestrel-sim: every weapon puts projectiles in
// the air, they and their sounds are all gone 20 s after the last shot, the
// sound switch makes no sound object at all, and hits on a unit show in the
// trace as damage and destroyed events.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

// Climb, then each weapon in turn: the gun, the three missiles, the bombs.
const char* const kFireEverything =
    "@5 click 1\n"
    "@10 key 32 down\n@60 key 32 up\n"
    "@70 button MachineGun down\n@200 button MachineGun up\n"
    "@210 button Missile1 down\n@212 button Missile1 up\n"
    "@300 button Missile2 down\n@302 button Missile2 up\n"
    "@400 button Missile3 down\n@402 button Missile3 up\n"
    "@500 button BombFire down\n@600 button BombFire up\n";
constexpr int kLastShot = 600;

struct Peak {
  int playerShots = 0, sounds = 0;
};

TEST(SimWeapons, EveryWeaponFiresAndEverythingIsGoneTwentySecondsAfterTheLastShot) {
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    SimRunner sim;
    if (!soundOn) std::ofstream(sim.dir() / "prefs.json") << R"({"sound": 1})";
    SimResult r = sim.run("--scene 2 --level 1 --heli 0 --frames 1900 --trace-every 10", kFireEverything);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& e : r.events("log")) EXPECT_NE(e["level"], "error") << e["text"];
    // Projectiles in the air while each weapon fires (the gun, each missile, the bombs).
    Peak during[4];
    for (const auto& s : r.events("sample")) {
      const int f = s["frame"], shots = s["live"]["playerShots"], sounds = s["live"]["sounds"];
      const int window = f >= 80 && f < 200     ? 0
                         : f >= 220 && f < 300  ? 1
                         : f >= 410 && f < 500  ? 2
                         : f >= 510 && f <= 600 ? 3
                                                : -1;
      if (window >= 0) during[window].playerShots = std::max(during[window].playerShots, shots);
      if (!soundOn) {
        EXPECT_EQ(sounds, 0) << "frame " << f;
      }
      if (f >= kLastShot + 20 * 60) {
        EXPECT_EQ(shots, 0) << "frame " << f;
        EXPECT_EQ(sounds, 0) << "frame " << f;
      }
    }
    for (int w = 0; w < 4; ++w) EXPECT_GT(during[w].playerShots, 0) << "weapon window " << w;
    EXPECT_EQ(r.summary["live"]["playerShots"], 0);
    EXPECT_EQ(r.summary["live"]["sounds"], 0);
  }
}

TEST(SimWeapons, HitsOnAUnitAreDamageAndDestroyedEvents) {
  SimRunner sim;
  // The game's content with one target box straight ahead of the helicopter.
  const auto content = sim.dir() / "content";
  std::filesystem::copy(KESTREL_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const auto mission = content / "scenes" / "mission.json";
  nlohmann::json scene = nlohmann::json::parse(SimRunner::slurp(mission));
  scene["objects"].push_back({{"name", "Target"}, {"instance", "TargetBox"}, {"position", {0, 0, 90}}});
  std::ofstream(mission) << scene.dump(1);
  std::ofstream(content / "levels" / "level1.json") << "{}";  // the box is the only unit
  sim.env = "KESTREL_CONTENT='" + content.string() + "'";
  SimResult r = sim.run("--scene 2 --level 1 --heli 0 --frames 700", kFireEverything);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto damage = r.events("damage");
  ASSERT_FALSE(damage.empty());
  float health = 200;
  for (const auto& d : damage) {
    EXPECT_EQ(d["target"], "Target");
    EXPECT_EQ(d["kind"], "TempEnemy");
    const float amount = d["amount"];
    health = std::max(0.0f, health - amount);
    EXPECT_FLOAT_EQ(d["health"].get<float>(), health) << "what is left after each hit";
  }
  EXPECT_EQ(damage.front()["amount"], 5) << "the gun hits first";
  auto destroyed = r.events("destroyed");
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0]["target"], "Target");
  EXPECT_EQ(destroyed[0]["kind"], "TempEnemy");
}

}  // namespace
}  // namespace kestrel::test
