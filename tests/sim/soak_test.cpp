// A short soak: the bot plays two levels twice over. Every level played is
// reported in order, the same level starts alike each cycle, and the run ends
// with no fault found. Its arguments are checked before anything runs.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

std::vector<nlohmann::json> soakLines(const SimResult& r) {
  std::vector<nlohmann::json> v;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("event", "") == "soak") v.push_back(j);
  }
  return v;
}

TEST(SimSoak, TwoCyclesOfTwoLevelsHold) {
  SimRunner sim;
  // Levels 1 and 2 take the bot about 65 s and 37 s, each with 5 s after its end.
  SimResult r = sim.run("--soak 230 --soak-levels 2,1 --seed 3", "", false);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("soak: cycle"), std::string::npos) << r.err;
  const std::vector<nlohmann::json> played = soakLines(r);
  ASSERT_GE(played.size(), 4u) << r.out;
  for (size_t i = 0; i < played.size(); ++i) {
    const nlohmann::json& p = played[i];
    EXPECT_EQ(p["cycle"], static_cast<int>(i / 2 + 1)) << p;
    EXPECT_EQ(p["level"], i % 2 == 0 ? 2 : 1) << p;
    EXPECT_GT(p["residentKb"].get<int64_t>(), 0) << p;
    EXPECT_EQ(p["errors"], 0) << p;
    EXPECT_EQ(p["start"]["playerShots"], 0) << p;
    if (i + 1 < played.size()) {
      // A finished level was played to its end and cleaned up after.
      EXPECT_EQ(p["state"], "GameComplete") << p;
      EXPECT_EQ(p["end"]["playerShots"], 0) << p;
      EXPECT_EQ(p["end"]["enemyShots"], 0) << p;
      EXPECT_EQ(p["end"]["sounds"], 0) << p;
    }
    if (i >= 2) {
      EXPECT_EQ(p["start"]["objects"], played[i - 2]["start"]["objects"]) << p;
    }
    // Each level is entered from the menu, which is the same each time.
    EXPECT_GT(p["menuObjects"].get<int>(), 0) << p;
    EXPECT_EQ(p["menuObjects"], played[0]["menuObjects"]) << p;
  }
  EXPECT_EQ(r.summary["time"], 230);
  EXPECT_EQ(r.summary["scene"], 2);
}

TEST(SimSoak, BadArgumentsStopBeforeItRuns) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--soak 0", "--soak"},
      {"--soak 10 --scene 2", "--scene cannot go with --soak"},
      {"--soak 10 --pilot bot", "--pilot cannot go with --soak"},
      {"--soak 10 --seconds 5", "--seconds cannot go with --soak"},
      {"--soak-levels 1", "--soak-levels goes with --soak"},
      {"--soak 10 --soak-levels 1,,2", "--soak-levels"},
      {"--soak 10 --soak-levels 99", "--soak-levels 99: the mission scene has levels 1 to"},
  };
  SimRunner sim;
  for (const auto& c : cases) {
    SimResult r = sim.run(c.args, "", false);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out.find("\"event\":\"soak\""), std::string::npos) << c.args;
  }
}

}  // namespace
}  // namespace kestrel::test
