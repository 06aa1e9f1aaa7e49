// kestrel-sim --replay against the sim's own scripted run: a replay holding the
// same start, frame times and input ends as that run did, and options a replay
// brings itself are refused.

#include "platform/runner/replay.h"

#include <gtest/gtest.h>

#include "platform/runner/input_script.h"
#include "sim_harness.h"

namespace kestrel::test {
namespace {

TEST(SimReplay, AReplayOfAScriptedRunEndsAsThatRunDid) {
  SimRunner sim;
  const std::string script =
      "@5 click 1\n@10 key space down\n@40 button MachineGun down\n@90 key w down\n@150 key space up\n"
      "@160 key q down\n@200 key q up\n@220 button MachineGun up\n";
  constexpr int kFrames = 240;
  const SimResult direct = sim.run("--scene 2 --level 1 --heli 1 --seed 7 --frames 240", script, false);
  ASSERT_EQ(direct.exitCode, 0) << direct.err;

  Replay r;
  r.version = KESTREL_VERSION;
  r.content = contentFingerprint(KESTREL_CONTENT_DIR);
  r.seed = 7;
  r.scene = 2;
  r.level = 1;
  r.heli = 1;
  InputScript parsed;
  std::string error;
  ASSERT_TRUE(InputScript::parse(script, "s", parsed, error)) << error;
  r.frames.resize(kFrames);
  for (ReplayFrame& f : r.frames) f.dt = 1.0f / 60;
  for (const ScriptAction& a : parsed.actions()) {
    ReplayEvent e;
    e.action = a;
    r.frames.at(a.frame - 1).before.push_back(e);
  }
  r.summary = direct.out.substr(0, direct.out.find('\n'));
  std::ofstream(sim.dir() / "run.replay") << replayText(r);

  const SimResult replayed = sim.run("--replay '" + (sim.dir() / "run.replay").string() + "'", "", false);
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  // Its clock sums the frames' times, where the scripted run's counts frames: a rounding apart.
  EXPECT_NEAR(replayed.summary["time"].get<double>(), direct.summary["time"].get<double>(), 1e-5);
  nlohmann::json a = replayed.summary, b = direct.summary;
  a.erase("time");
  b.erase("time");
  EXPECT_EQ(a, b);
  EXPECT_GT(b["live"]["playerShots"].get<int>(), 0) << "the replayed input flew and fired";

  // The window losing its focus mid-flight pauses the mission there, as its pause button would.
  ReplayEvent lost;
  lost.kind = ReplayEvent::Kind::Focus;
  lost.value = 1;
  r.frames.at(100).before.push_back(lost);
  std::ofstream(sim.dir() / "paused.replay") << replayText(r);
  const SimResult paused = sim.run("--replay '" + (sim.dir() / "paused.replay").string() + "'", "", false);
  ASSERT_EQ(paused.exitCode, 0) << paused.err;
  EXPECT_EQ(paused.summary["state"], "GamePause");
  EXPECT_NE(paused.err.find("ended otherwise than its recording"), std::string::npos) << paused.err;
}

TEST(SimReplay, OptionsAReplayBringsItselfAreBadArguments) {
  SimRunner sim;
  for (const char* option : {"--seed 3", "--frames 5", "--scene 2", "--pilot bot", "--fps 30"}) {
    const SimResult r = sim.run(std::string("--replay x.replay ") + option, "", false);
    EXPECT_EQ(r.exitCode, 2) << option;
    EXPECT_NE(r.err.find("cannot go with --replay"), std::string::npos) << option << ": " << r.err;
  }
}

}  // namespace
}  // namespace kestrel::test
