// The stress battle (build index 3): every kind of unit round a helicopter
// that circles and fires back, with the frame times in the summary.
#include <gtest/gtest.h>

#include <map>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

TEST(StressScene, EveryKindFightsAndTheSummaryCarriesTheFrameTimes) {
  for (int units : {20, 60}) {
    SCOPED_TRACE(units);
    SimRunner sim;
    // The seed is fixed, and the unit count is the only argument that differs between the two
    // runs.
    SimResult r = sim.run("--scene 3 --units " + std::to_string(units) + " --seconds 4 --seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no error lines";
    const auto& s = r.summary;
    EXPECT_EQ(s["scene"], 3);
    // The battle starts by itself, and the helicopter lives through it.
    std::vector<std::string> states;
    for (const auto& e : r.events("state")) states.push_back(e["state"]);
    // The whole list is compared, so any further state, such as the mission ending within the 4
    // seconds, fails the test.
    EXPECT_EQ(states, (std::vector<std::string>{"BeforeGamePlay", "GamePlay"}));
    // "Stress battle: N units within R of the circle: Kind n Kind n ..."
    std::string placed;
    for (const auto& e : r.events("log"))
      if (e["text"].get<std::string>().rfind("Stress battle: ", 0) == 0) placed = e["text"];
    ASSERT_NE(placed, "");
    // The log line has an earlier colon after "Stress battle", so the search runs from the back;
    // only the "Kind n" pairs are left to read.
    std::istringstream words(placed.substr(placed.rfind(':') + 1));
    std::map<std::string, int> kinds;
    int total = 0;
    // Each pass reads a name and then its count: "Tank 4 Truck 3" gives two entries and a total of
    // 7.
    for (std::string kind; words >> kind;) words >> kinds[kind], total += kinds[kind];
    EXPECT_EQ(total, units);
    // A kind missing from the line is added here with a count of 0, so it fails the check by name.
    for (const char* kind :
         {"Tank", "WatchTower", "GunPost", "PatrolBoat", "MedWarship", "BigWarship", "Truck"})
      EXPECT_GT(kinds[kind], 0) << kind;
    // Only the sum is fixed, not the split: 2 flyers of 20 units, 6 of 60.
    EXPECT_EQ(kinds["EnemyHeli"] + kinds["FighterJet"], units / 10) << "a tenth of them fly";
    const auto& live = s["live"];
    EXPECT_GE(live["enemies"].get<int>(), units);
    EXPECT_GT(live["enemyShots"].get<int>(), units / 4) << "the units fire";
    EXPECT_GT(live["playerShots"].get<int>(), 0) << "the helicopter fires back";
    EXPECT_GT(live["sounds"].get<int>(), 0);
    ASSERT_TRUE(s.contains("stress"));
    EXPECT_EQ(s["stress"]["units"], units);
    const double mean = s["stress"]["frameMs"]["mean"], p99 = s["stress"]["frameMs"]["p99"];
    EXPECT_GT(mean, 0);
    // A few very long frames can lift the mean above the 99th percentile, hence the half: with a
    // mean of 4 ms, a p99 of 2 ms still passes.
    EXPECT_GE(p99, mean * 0.5);
    int hitsOnPlayer = 0;
    // Each match adds 1; entries with a zero or negative amount do not count as hits.
    for (const auto& d : r.events("damage")) hitsOnPlayer += d["kind"] == "Player" && d["amount"] > 0;
    EXPECT_GT(hitsOnPlayer, 0) << "the units' shots reach the helicopter";
  }
}

TEST(StressScene, AUnitCountOutOfRangeIsABadArgument) {
  // The first two lie one step outside either end of the range, the third is no number; all must
  // give the same message.
  for (const char* units : {"-1", "20001", "lots"}) {
    SCOPED_TRACE(units);
    SimRunner sim;
    SimResult r = sim.run(std::string("--scene 3 --frames 1 --units ") + units, "", false);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--units"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("from 0 to 20000"), std::string::npos) << r.err;
  }
}

TEST(StressScene, OnlyTheStressSceneReportsFrameTimes) {
  SimRunner sim;
  SimResult r = sim.run("--scene 2 --level 1 --frames 10", "", false);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.summary.contains("stress"));
}

}  // namespace
}  // namespace kestrel::test
