/*
 * Starts the simulator through SimRunner and checks what comes back: the exit code, the error
 * text, the trace's events and the JSON summary. A test pairs command-line options with a timed
 * input script, whose lines give their time as a frame (@5) or in seconds (0.2s), then compares
 * the trace with those same times. The runner's folder holds prefs.json, so a test can plant
 * preferences there before a run, and two runs on one runner share them. The tests go from the
 * clock, scene changes and rejected input to whole missions and a short flight.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

TEST(Sim, RunsFramesAndPrintsTheSummary) {
  SimRunner sim;
  SimResult r = sim.run("--frames 10");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.summary["frames"], 10);
  // With no --fps given a frame lasts 1/60 s, so 10 frames make 10/60 s.
  EXPECT_DOUBLE_EQ(r.summary["time"].get<double>(), 10.0 / 60.0);
  EXPECT_EQ(r.summary["scene"], 1);
  EXPECT_TRUE(r.summary["prefs"].is_object());
  EXPECT_FALSE(r.summary.contains("state"));  // only in the mission scene

  // --seconds at --fps gives the same clock in other frames.
  r = sim.run("--seconds 2 --fps 30");
  // 2 s at 30 frames a second is 60 frames, and the clock must still read exactly 2 s.
  EXPECT_EQ(r.summary["frames"], 60);
  EXPECT_DOUBLE_EQ(r.summary["time"].get<double>(), 2.0);
}

TEST(Sim, BootSceneHandsOverToTheMenu) {
  SimRunner sim;
  SimResult r = sim.run("--scene 0 --frames 3");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto scenes = r.events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["index"], 0);
  EXPECT_EQ(scenes[0]["frame"], 0);
  EXPECT_EQ(scenes[1]["index"], 1);
  EXPECT_EQ(scenes[1]["frame"], 1);  // at the end of the first frame
  EXPECT_EQ(r.summary["scene"], 1);
}

TEST(Sim, BadArgumentsExitTwoWithAMessage) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--no-such-option", "unknown option '--no-such-option'"},
      {"--frames ten", "--frames needs a whole number"},
      {"--frames 5 --seconds 1", "not both"},
      {"--scene 9", "--scene needs a build index"},
      {"--pilot human", "--pilot needs 'bot'"},
      {"--tilt 1,2", "--tilt needs three numbers"},
      {"--fps 0", "--fps needs"},
      {"--trace", "--trace needs a value"},
  };
  SimRunner sim;
  for (const Case& c : cases) {
    SimResult r = sim.run(c.args, "", false);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    // Only a part of the error text is matched, so the wording around it can change without
    // breaking a case.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST(Sim, BadScriptLineExitsTwoNamingTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"@1 click 1\n@2 do a barrel roll\n", ":2: unknown action \"do\""},
      {"# fine\nsoon click 1\n", ":2: a line starts with its time"},
      {"@1 key 32 sideways\n", ":1: key state is down or up"},
      {"@1 key nokey down\n", ":1: unknown key \"nokey\""},
      {"@1 axis Horizontal 2\n", ":1: axis value is a number from -1 to 1"},
      {"@1 tilt 0 0\n", ":1: usage: tilt X Y Z"},
      {"-1s back\n", ":1: bad time"},
  };
  SimRunner sim;
  for (const Case& c : cases) {
    SimResult r = sim.run("--frames 5", c.script, false);
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
  }
  // A script file that cannot be found is refused with the same exit code as a malformed one.
  SimResult missing = sim.run("--frames 5 --input /nonexistent/script", "", false);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos);
}

TEST(Sim, ScriptActionsRunAndAMissingButtonIsALogLine) {
  SimRunner sim;
  SimResult r = sim.run("--frames 20",
                        "# every action\n@1 axis Horizontal 0.5\n0.05s tilt 0 0 -1\n@2 key space down\n"
                        "@3 key 32 up\n@3 button MachineGun down\n@4 back\n@5 click Nothing\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto logs = r.events("log");
  // A single log line means the other actions all ran without a message; only the click on an
  // absent button speaks, at its own frame 5, and it does not fail the run.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["level"], "normal");
  EXPECT_EQ(logs[0]["frame"], 5);
  EXPECT_EQ(logs[0]["text"], "click: no active, clickable button named \"Nothing\"");
}

TEST(Sim, SameArgumentsAndSeedGiveTheSameTraceByteForByte) {
  // Two runners keep separate folders, so the second run cannot pick up preferences saved by the
  // first.
  SimRunner a, b;
  const char* args = "--scene 3 --units 50 --frames 120 --seed 7 --trace-every 7";
  SimResult x = a.run(args, "@10 click 1\n");
  SimResult y = b.run(args, "@10 click 1\n");
  ASSERT_EQ(x.exitCode, 0) << x.err;
  // Without this check two empty traces would count as equal.
  EXPECT_FALSE(x.traceText.empty());
  EXPECT_EQ(x.traceText, y.traceText);
  // The stress scene's frame times are wall time; the rest is the same.
  ASSERT_TRUE(x.summary.contains("stress"));
  x.summary.erase("stress");
  y.summary.erase("stress");
  EXPECT_EQ(x.summary, y.summary);
  auto samples = x.events("sample");
  // Integer division gives 17: samples fall on frames 7, 14 and so on up to 119, and none on frame
  // 0.
  ASSERT_EQ(samples.size(), 120u / 7);
  EXPECT_EQ(samples[0]["frame"], 7);
  EXPECT_EQ(samples[0]["timeScale"], 1);
}

TEST(Sim, DamagedPreferencesAreReportedAndTheRunGoesOn) {
  SimRunner sim;
  // The JSON stops before the value of "sound", so it cannot be parsed. The temporary stream
  // closes at the end of this statement, which puts the text on disk before the run starts.
  std::ofstream(sim.dir() / "prefs.json") << "{\"levels\": 3, \"sound\": ";
  SimResult r = sim.run("--frames 2");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bool errorLogged = false;
  for (const auto& e : r.events("log")) errorLogged |= e["level"] == "error";
  EXPECT_TRUE(errorLogged);
  EXPECT_TRUE(r.summary["prefs"].is_object());
}

}  // namespace
}  // namespace kestrel::test

namespace kestrel::test {
namespace {

TEST(SimMission, BriefingPlayPauseResumeAndBackToTheMenu) {
  SimRunner sim;
  SimResult r = sim.run("--scene 2 --level 1 --heli 0 --frames 80 --trace-every 10",
                        "@5 click 1\n@20 back\n@30 back\n@40 click 6\n@50 click 4\n@55 back\n@60 click 3\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> states;
  for (const auto& e : r.events("state")) states.push_back(e["state"]);
  // Click 1 at frame 5 starts play; back toggles pause at 20 and 30; click 6 pauses at 40 and
  // click 4 resumes at 50; back pauses again at 55. Click 3 at 60 then leaves for the menu from
  // the paused state, adding no further state.
  EXPECT_EQ(states, (std::vector<std::string>{"BeforeGamePlay", "GamePlay", "GamePause", "GamePlay",
                                              "GamePause", "GamePlay", "GamePause"}));
  auto scenes = r.events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["index"], 1);
  EXPECT_EQ(scenes[1]["frame"], 60);
  EXPECT_EQ(r.summary["scene"], 1);
  EXPECT_FALSE(r.summary.contains("state"));
  EXPECT_EQ(r.summary["prefs"]["repair"], 15);

  // While paused the samples show time scale 0.
  bool pausedSample = false;
  // One paused sample at scale 0 is enough; samples in other states are passed over.
  for (const auto& s : r.events("sample"))
    if (s["state"] == "GamePause") pausedSample |= s["timeScale"] == 0;
  EXPECT_TRUE(pausedSample);
}

// Clicking at once, by script or by the bot, starts the mission like any later click.
TEST(SimMission, AClickOnTheFirstFrameStartsTheMission) {
  for (const char* how : {"script", "bot"}) {
    SimRunner sim;
    bool bot = std::string(how) == "bot";
    // The bot gets an empty script, so the click that starts the mission must be its own.
    SimResult r =
        sim.run(std::string("--scene 2 --level 1 --heli 0 --frames 10") + (bot ? " --pilot bot" : ""),
                bot ? "" : "@1 click 1\n");
    ASSERT_EQ(r.exitCode, 0) << how << ": " << r.err;
    auto states = r.events("state");
    ASSERT_EQ(states.size(), 2u) << how;
    EXPECT_EQ(states[1]["state"], "GamePlay") << how;
    EXPECT_EQ(states[1]["frame"], 1) << how;
    EXPECT_EQ(r.summary["state"], "GamePlay") << how;
  }
}

TEST(SimMission, SummaryCarriesTheMissionAndTheSaveSurvivesTheRun) {
  SimRunner sim;
  SimResult r = sim.run("--scene 2 --level 2 --heli 1 --frames 30", "@2 click 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.summary["state"], "GamePlay");
  EXPECT_EQ(r.summary["health"], 500);
  // Every tank the level file places is counted as it enters play.
  const auto level = nlohmann::json::parse(
      SimRunner::slurp(std::filesystem::path(KESTREL_CONTENT_DIR) / "levels/level2.json"));
  // The expected count is taken from the level file, adding 1 for each unit placed as "Tank", so
  // editing the level does not break the test. The check above zero keeps a level without tanks
  // from passing as 0 == 0.
  int tanks = 0;
  for (const auto& u : level["units"]) tanks += u["place"] == "Tank";
  ASSERT_GT(tanks, 0);
  EXPECT_EQ(r.summary["counters"]["tanks"], tanks);
  EXPECT_EQ(r.summary["counters"].size(), 7u);
  // The next run reads what this one saved.
  std::ofstream(sim.dir() / "prefs.json") << "{\"repair\": 3}";
  // The file written above replaces whatever the first run left, so the 3 in the summary has to
  // come from disk.
  r = sim.run("--scene 2 --frames 2");
  EXPECT_EQ(r.summary["prefs"]["repair"], 3);
}

}  // namespace
}  // namespace kestrel::test

namespace kestrel::test {
namespace {

// Climb for 3 s, then fly forward for 5 s: the helicopter rises, then moves along its nose.
TEST(SimFlight, ClimbThenFlyForward) {
  SimRunner sim;
  SimResult r =
      sim.run("--scene 2 --level 1 --heli 0 --seconds 9 --fps 50 --trace-every 1",
              "@2 click 1\n0.2s key space down\n3.2s key space up\n3.3s key w down\n8.3s key w up\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto samples = r.events("sample");
  // 9 s at 50 frames a second, traced every frame.
  ASSERT_EQ(samples.size(), 450u);
  // Samples start at frame 1, so time t sits at index t * 50 - 1: 1.0 s is frame 50, index 49.
  // Pass multiples of 0.02 from 0.02 to 9; at 0 the unsigned index would wrap around.
  auto at = [&](double t) { return samples[static_cast<size_t>(t * 50) - 1]; };
  // At 50 frames a second each frame is one physics step: +0.1 a step while climbing.
  double e1 = at(1.0)["engineForce"], e2 = at(1.02)["engineForce"];
  // Both samples lie inside the climb, which holds space from 0.2 s to 3.2 s, and are one frame
  // apart.
  EXPECT_NEAR(e2 - e1, 0.1, 1e-4);
  EXPECT_GT(at(3.2)["pos"][1].get<double>(), at(0.2)["pos"][1].get<double>() + 20);  // climbed
  double z0 = at(3.3)["pos"][2], z1 = at(8.3)["pos"][2];
  // The climb alone must not drift sideways, or the forward distance measured next would not be
  // along z only.
  EXPECT_NEAR(at(3.3)["pos"][0].get<double>(), 0, 1e-3);
  EXPECT_GT(z1 - z0, 30);                           // flew along its nose (+z at the start)
  EXPECT_GT(at(5.0)["euler"][0].get<double>(), 5);  // nose down while flying forward
  EXPECT_GT(at(6.0)["fov"].get<double>(), 50);      // wider with speed
  EXPECT_EQ(at(6.0)["controlMode"], 0);
}

}  // namespace
}  // namespace kestrel::test
