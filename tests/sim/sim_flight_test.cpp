// Every helicopter of the mission flown through kestrel-sim: a full turn
// input in a hover (the yaw key in Buttons mode, the full stick in Joystick
// mode) turns it 180 degrees within 4 s, and it stops turning within half a
// second of letting go; and the hangar's flight figures are the ones flown.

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

// The fields of the menu's HangarStats, wherever it sits in the menu scene or its UI files.
nlohmann::json hangarStats() {
  const std::filesystem::path content(KESTREL_CONTENT_DIR);
  std::vector<nlohmann::json> stack{nlohmann::json::parse(SimRunner::slurp(content / "scenes/menu.json"))};
  while (!stack.empty()) {
    nlohmann::json o = std::move(stack.back());
    stack.pop_back();
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "HangarStats") return c["fields"];
    for (const char* list : {"objects", "children", "entries"})
      for (const auto& child : o.value(list, nlohmann::json::array())) stack.push_back(child);
    const nlohmann::json ui = o.value("ui", nlohmann::json());
    for (const auto& file : ui.is_string() ? nlohmann::json::array({ui}) : ui)
      stack.push_back(nlohmann::json::parse(SimRunner::slurp(content / file.get<std::string>())));
  }
  return nullptr;
}

struct Track {
  double t;
  double x, y, z;
};

std::vector<Track> trackOf(const SimResult& r) {
  std::vector<Track> out;
  for (const auto& s : r.events("sample"))
    out.push_back({s["t"].get<double>(), s["pos"][0].get<double>(), s["pos"][1].get<double>(),
                   s["pos"][2].get<double>()});
  return out;
}

// The first sample at or after `t`.
template <class T>
const T& at(const std::vector<T>& samples, double t) {
  for (const T& s : samples)
    if (s.t >= t - 1e-6) return s;
  return samples.back();
}

TEST(SimFlight, TheHangarsFlightFiguresAreTheFlownOnes) {
  const nlohmann::json stats = hangarStats();
  ASSERT_TRUE(stats.is_object()) << "no HangarStats in the menu scene";
  const int helis = missionHelicopters();
  const std::string turnAt = std::to_string(kTurnAt) + "s ";
  for (int heli = 0; heli < helis; ++heli) {
    SCOPED_TRACE("helicopter " + std::to_string(heli));
    ASSERT_LT(heli, static_cast<int>(stats["turnRate"].size()));
    const std::string args =
        "--scene 2 --level 1 --heli " + std::to_string(heli) + " --trace-every 1 --seconds ";
    SimRunner sim;
    // Turn: the degrees of the last second of a held yaw key.
    SimResult turn =
        sim.run(args + std::to_string(kTurnAt + kHold), std::string(kTakeOff) + turnAt + "key e down\n");
    ASSERT_EQ(turn.exitCode, 0) << turn.err;
    const auto yaw = yawOf(turn);
    const double rate = at(yaw, kTurnAt + kHold - 0.1).yaw - at(yaw, kTurnAt + kHold - 1.1).yaw;
    EXPECT_NEAR(rate, stats["turnRate"][heli].get<double>(), 0.05 * rate);
    // Climb: the steady part of four seconds of the climb key.
    SimResult climb = sim.run(args + "4.5", "@5 click 1\n0.2s key space down\n4.2s key space up\n");
    ASSERT_EQ(climb.exitCode, 0) << climb.err;
    const auto up = trackOf(climb);
    const double climbRate = (at(up, 4.2).y - at(up, 2.2).y) / 2;
    EXPECT_NEAR(climbRate, stats["climbRate"][heli].get<double>(), 0.05 * climbRate);
    // Top speed: ten seconds of the forward key, over quarter-second spans.
    SimResult forward =
        sim.run(args + std::to_string(kTurnAt + 10), std::string(kTakeOff) + turnAt + "key w down\n");
    ASSERT_EQ(forward.exitCode, 0) << forward.err;
    const auto track = trackOf(forward);
    double top = 0;
    for (size_t i = 15; i < track.size(); ++i) {
      const Track &a = track[i - 15], &b = track[i];
      top = std::max(top, std::hypot(b.x - a.x, b.z - a.z) / (b.t - a.t));
    }
    EXPECT_NEAR(top, stats["topSpeed"][heli].get<double>(), 0.05 * top);
  }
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
