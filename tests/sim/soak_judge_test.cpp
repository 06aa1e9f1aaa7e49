// The soak's verdict: each kind of growth or misbehaviour is caught and named,
// and a run that held raises nothing.

#include "soak_judge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrel::sim {
namespace {

// Two cycles of levels 1 and 2 that held: same starts, shots gone, memory flat.
std::vector<SoakLevelRecord> heldRun() {
  std::vector<SoakLevelRecord> v;
  for (int cycle = 1; cycle <= 2; ++cycle)
    for (int level = 1; level <= 2; ++level) {
      SoakLevelRecord r;
      r.cycle = cycle;
      r.level = level;
      r.atStart.objects = 5000 + level;
      r.peak = r.atStart;
      r.peak.objects += 70;
      r.peak.playerShots = 40;
      r.peak.sounds = 5;
      r.atEnd = r.atStart;
      r.residentKb = 18000 + 100 * cycle + level;  // a little allocator noise
      r.menuObjects = 387;
      v.push_back(r);
    }
  return v;
}

TEST(SoakJudge, AHeldRunHasNoFaults) { EXPECT_TRUE(judgeSoak(heldRun(), {}).empty()); }

TEST(SoakJudge, EachFaultIsNamedWithItsCycleAndLevel) {
  struct Case {
    const char* name;
    std::function<void(std::vector<SoakLevelRecord>&, SoakBounds&)> spoil;
    std::string expected;  // a part of the one fault line
  };
  const std::vector<Case> cases = {
      {"an error line",
       [](auto& v, auto&) {
         v[1].errors = 3;
         v[1].firstError = "Missing reference";
       },
       "cycle 1, level 2: 3 error line(s), the first: Missing reference"},
      {"player shots pile up", [](auto& v, auto& b) { v[2].peak.playerShots = b.playerShots + 1; },
       "cycle 2, level 1: 401 player shots at once (at most 400)"},
      {"enemy shots pile up", [](auto& v, auto& b) { v[0].peak.enemyShots = b.enemyShots + 1; },
       "enemy shots"},
      {"sounds pile up", [](auto& v, auto& b) { v[3].peak.sounds = b.sounds + 1; }, "one-shot sounds"},
      {"effects never go",
       [](auto& v, auto& b) { v[3].peak.objects = v[3].atStart.objects + b.addedObjects + 1; },
       "cycle 2, level 2: 3001 objects above the start"},
      {"a scene load leaves objects behind", [](auto& v, auto&) { v[3].atStart.objects += 1; },
       "cycle 2, level 2: starts with 5003 objects, 5002 in cycle 1"},
      {"the menu keeps something of a mission", [](auto& v, auto&) { v[2].menuObjects = 388; },
       "cycle 2, level 1: the menu before it holds 388 objects, 387 the first time"},
      {"memory grows after the first cycle", [](auto& v, auto&) { v[3].residentKb = 18102 + 4097; },
       "cycle 2, level 2: resident memory 22199 KB, above the first cycle's 18102 KB"},
      {"memory grows past the share of a large process",
       [](auto& v, auto&) {
         for (auto& r : v) r.residentKb = 200000;
         v[2].residentKb = 200000 + 10001;  // 5 % is 10,000 KB, more than the fixed slack
       },
       "cycle 2, level 1: resident memory 210001 KB"},
  };
  for (const Case& c : cases) {
    std::vector<SoakLevelRecord> v = heldRun();
    SoakBounds b;
    c.spoil(v, b);
    const std::vector<std::string> faults = judgeSoak(v, b);
    ASSERT_EQ(faults.size(), 1u) << c.name;
    EXPECT_NE(faults[0].find(c.expected), std::string::npos) << c.name << ": " << faults[0];
  }
}

TEST(SoakJudge, MemoryWithinTheSlackOrUnjudgedPasses) {
  std::vector<SoakLevelRecord> v = heldRun();
  v[3].residentKb = 18102 + 4096;  // exactly the slack above the first cycle's highest
  EXPECT_TRUE(judgeSoak(v, {}).empty());
  v[3].residentKb = 900000;
  SoakBounds unjudged;
  unjudged.judgeMemory = false;
  EXPECT_TRUE(judgeSoak(v, unjudged).empty());
  // Growth within the first cycle is the game warming up, not a leak.
  v = heldRun();
  v[1].residentKb = 40000;
  EXPECT_TRUE(judgeSoak(v, {}).empty());
}

}  // namespace
}  // namespace kestrel::sim
