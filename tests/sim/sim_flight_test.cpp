// Every helicopter of the mission flown through kestrel-sim: a full turn
// input in a hover (the yaw key in Buttons mode, the full stick in Joystick
// mode) turns it 180 degrees within 4 s, and it stops turning within half a
// second of letting go.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

constexpr double kTurnAt = 4, kHold = 5, kSettle = 2;
const char* const kTakeOff = "@5 click 1\n0.2s key space down\n2.2s key space up\n";

int missionHelicopters() {
  const auto scene = nlohmann::json::parse(
      SimRunner::slurp(std::filesystem::path(KESTREL_CONTENT_DIR) / "scenes/mission.json"));
  for (const auto& o : scene["objects"])
    if (o.value("name", "") == "AllHelisParent") return static_cast<int>(o["children"].size());
  return 0;
}

struct YawSample {
  double t, yaw;  // yaw unwrapped: the degrees turned since the start, right positive
};

std::vector<YawSample> yawOf(const SimResult& r) {
  std::vector<YawSample> out;
  double turned = 0, last = 0;
  for (const auto& s : r.events("sample")) {
    const double yaw = s["euler"][1].get<double>();
    if (!out.empty()) turned += std::remainder(yaw - last, 360.0);
    last = yaw;
    out.push_back({s["t"].get<double>(), turned});
  }
  return out;
}

struct Turn {
  double toHalfTurn = INFINITY;  // seconds from the input to 180 degrees
  double stop = INFINITY;        // seconds from letting go until within 1 degree of the final heading
};

Turn turnOf(const std::vector<YawSample>& yaw) {
  Turn turn;
  double start = 0;
  for (const auto& s : yaw)
    if (s.t <= kTurnAt) start = s.yaw;
  for (const auto& s : yaw) {
    if (s.t > kTurnAt && s.yaw - start >= 180) {
      turn.toHalfTurn = s.t - kTurnAt;
      break;
    }
  }
  const double release = kTurnAt + kHold, final = yaw.back().yaw;
  turn.stop = 0;
  for (const auto& s : yaw)
    if (s.t >= release && std::abs(s.yaw - final) > 1) turn.stop = s.t - release;
  return turn;
}

TEST(SimFlight, AFullTurnInputInAHoverTurns180DegreesWithin4sAndStopsWithinHalfASecond) {
  const int helis = missionHelicopters();
  ASSERT_GT(helis, 0);
  struct Input {
    const char* name;
    std::string script;
  };
  const std::string at = std::to_string(kTurnAt) + "s ", off = std::to_string(kTurnAt + kHold) + "s ";
  const Input inputs[] = {
      {"yaw key", std::string(kTakeOff) + at + "key e down\n" + off + "key e up\n"},
      {"full stick", std::string(kTakeOff) + "3s click ChangeControl\n" + at + "axis Horizontal 1\n" + off +
                         "axis Horizontal 0\n"},
  };
  for (int heli = 0; heli < helis; ++heli) {
    for (const Input& in : inputs) {
      SCOPED_TRACE("helicopter " + std::to_string(heli) + ", " + in.name);
      SimRunner sim;
      SimResult r = sim.run("--scene 2 --level 1 --heli " + std::to_string(heli) + " --seconds " +
                                std::to_string(kTurnAt + kHold + kSettle) + " --trace-every 1",
                            in.script);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const auto yaw = yawOf(r);
      ASSERT_FALSE(yaw.empty());
      const Turn turn = turnOf(yaw);
      EXPECT_LE(turn.toHalfTurn, 4.0);
      EXPECT_LE(turn.stop, 0.5);
    }
  }
}

}  // namespace
}  // namespace kestrel::test
