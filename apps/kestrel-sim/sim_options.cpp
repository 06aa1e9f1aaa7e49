/*
 * Turns the argument list into SimOptions in two stages. The scan loop first checks each value by
 * itself and stores it, noting which options were seen. The rules between options come after the
 * loop, so the order of the arguments does not matter. The help text and the --fps check take
 * their limits from the same two helpers, which derive them from the world's frame cap, so the two
 * cannot disagree.
 */
#include "sim_options.h"

#include <algorithm>
#include <cmath>

#include "platform/core/file_read.h"
#include "platform/core/time.h"
#include "platform/runner/option_scan.h"

namespace kestrel::sim {

namespace {

// A world counts at most this much of a frame's time.
constexpr float kFrameCap = TimeState{}.maximumDeltaTime;

// "1/3 s", or the seconds themselves when the cap is no such fraction.
std::string frameCapText() {
  // Finds the nearest whole n and accepts it only if 1/n gives back exactly the cap as a float. A
  // cap of 0.25 gives n = 4 and "1/4 s"; a cap of 0.3 gives n = 3, which does not match, so the
  // text is "0.300000 s". A cap above 2 s rounds to n = 0, which the first test keeps out of the
  // division.
  const long n = std::lround(1.0 / kFrameCap);
  if (n > 0 && 1.0f / static_cast<float>(n) == kFrameCap) return "1/" + std::to_string(n) + " s";
  return std::to_string(kFrameCap) + " s";
}

}  // namespace

int minimumFps() {
  // Counts up until a frame fits the cap: with a cap of 0.25 s, 1, 2 and 3 fps are too slow and 4
  // is the answer. The float division is the one runSim uses for its frame time, so an accepted
  // rate cannot pass the cap through rounding. The cap must be above zero for the loop to end this
  // way.
  int fps = 1;
  while (1.0f / static_cast<float>(fps) > kFrameCap) ++fps;
  return fps;
}

uint64_t SimOptions::frameCount() const {
  // An explicit frame count wins and ignores fps.
  if (frames) return *frames;
  double s = seconds ? *seconds : 10.0;
  // Rounds to the nearest frame: 2.5 s at 60 fps is 150 frames, 0.01 s is 0.6 and runs one, and
  // 0.005 s is 0.3 and runs none.
  return static_cast<uint64_t>(std::llround(s * fps));
}

const char* simUsage() {
  // Built on the first call and kept until the program ends, which keeps the returned pointer
  // valid. The shift by 20 turns the byte limit into MiB.
  static const std::string text =
      "usage: kestrel-sim [--data-dir DIR] [--scene N] [--level L] [--heli H]\n"
      "                   [--frames F | --seconds S] [--fps N] [--seed N]\n"
      "                   [--input FILE] [--pilot bot] [--tilt X,Y,Z]\n"
      "                   [--trace FILE|-] [--trace-every N] [--units N]\n"
      "                   [--ads fill|fail|slow|skip] [--replay FILE]\n"
      "Runs the game with no window and no sound on a fixed clock and prints a JSON summary.\n"
      "  --data-dir DIR  where prefs.json is read at start and saved at the end\n"
      "                  (default $XDG_DATA_HOME/kestrel)\n"
      "  --scene N       build index to start in: 0 boot, 1 menu (default), 2 mission, 3 stress\n"
      "  --level L       mission level from 1 and helicopter from 0: the mission's own settings\n"
      "  --heli H        when it is entered without the menu's choice; checked against the\n"
      "                  mission scene's levels and helicopters whatever the first scene\n"
      "  --frames F      run F frames,\n"
      "  --seconds S     or S seconds of the clock; with neither, 10 seconds\n"
      "  --fps N         frames per second of the clock, " +
      std::to_string(minimumFps()) + " to 1000 (default 60); the game\n" +
      "                  advances at most " + frameCapText() + " a frame\n" +
      "  --seed N        the random seed (default 1)\n"
      "  --input FILE    input script: a regular file of at most " +
      std::to_string(kMaxSmallFileBytes >> 20) +
      " MiB\n"
      "  --pilot bot     a built-in pilot that plays through the input layer: it starts the\n"
      "                  mission, flies at the targets it sees and fires; from the menu it goes\n"
      "                  on level after level (deterministic for a --seed)\n"
      "  --tilt X,Y,Z    the accelerometer from the start, in g\n"
      "  --trace FILE|-  JSON lines (- for standard output): log lines, scene loads, state changes,\n"
      "                  samples\n"
      "  --trace-every N a sample every N frames\n"
      "  --units N       enemy units in the stress battle (default 100)\n"
      "  --ads OUTCOME   what every ad load of the local ad networks comes to: fill (an ad),\n"
      "                  fail (none), slow (an ad, late) or skip (an ad the viewer closes\n"
      "                  halfway); shown ads end after their time (default: content/ads.json)\n"
      "  --replay FILE   plays a mission the window game recorded (DATA/replays/) with its own\n"
      "                  seed, start, frame times and input, and prints the summary its run\n"
      "                  ended with; only --data-dir and the trace options go with it. A\n"
      "                  damaged replay or another version's is a bad argument\n"
      "  --soak S        the bot plays every level (or those of --soak-levels, in that order)\n"
      "                  in turn, again and again, for S seconds of game time; a JSON line for\n"
      "                  each level played (live counts, resident memory), then the summary.\n"
      "                  Exit 4 when something grew or an error line appeared\n"
      "Input script: one action a line, '#' starts a comment; each line starts with its time,\n"
      "@N (frame N, from 1) or Ts (the first frame that starts at or after T seconds):\n"
      "  click NAME            click the active, clickable button whose object is NAME\n"
      "  back                  the back key: Escape pressed and released\n"
      "  key CODE down|up      a key by name (space, w, leftshift, up) or number\n"
      "  button NAME down|up   a virtual button (MachineGun)\n"
      "  axis NAME VALUE       a named axis, VALUE from -1 to 1\n"
      "  tilt X Y Z            the accelerometer, in g\n"
      "Trace lines carry \"frame\", \"t\" and \"event\": log, scene, state, sample.\n"
      "The script, the trace and the summary are described in full in\n"
      "docs/kestrel-sim.md of the source tree.\n"
      "Error log lines also go to standard error. Exit status: 0 done; 1 no usable content;\n"
      "2 bad arguments or a bad input script; 3 the preference file could not be saved\n"
      "(the summary is still printed); 4 the soak found a fault (said on standard error).\n";
  return text.c_str();
}

// Many values are parsed straight into o, so after a false return it can hold a refused value
// (--scene 7 leaves 7 there) and must not be used to run.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
  bool sawFrames = false, sawSeconds = false;
  std::string replayWith;  // the first option that a replay brings itself
  // Names as given, since a value equal to its default could not show that an option was used.
  std::vector<std::string> seen;
  // The first list holds options whose value is not read below, the second those that bring one.
  // The chain in the loop has no final else, so a name added here also needs a branch there, or it
  // has no effect of its own.
  OptionScan scan(args, {"--help", "-h", "--version"},
                  {"--data-dir", "--scene", "--level", "--heli", "--frames", "--seconds", "--fps", "--seed",
                   "--input", "--pilot", "--tilt", "--trace", "--trace-every", "--units", "--ads", "--replay",
                   "--soak", "--soak-levels"},
                  error);
  while (scan.next()) {
    const std::string& name = scan.name();
    const std::string& value = scan.value();
    seen.push_back(name);
    // Parsing goes on after --help, so a bad option behind it still fails. The continue also skips
    // the replay bookkeeping, which lets --help and --version stand beside --replay.
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--version") {
      o.version = true;
      continue;
    }
    auto bad = [&](const char* what) { return scan.bad(what); };
    // Only the first clashing name is kept, for the message. It goes by name, not value: --seed 1
    // clashes with a replay although 1 is the default.
    if (replayWith.empty() && name != "--data-dir" && name != "--trace" && name != "--trace-every" &&
        name != "--replay")
      replayWith = name;
    if (name == "--replay") {
      if (value.empty()) return bad("a replay file");
      o.replay = value;
    } else if (name == "--data-dir") {
      if (value.empty()) return bad("a folder");
      o.dataDir = value;
    } else if (name == "--scene") {
      if (!parseWhole(value, o.scene) || o.scene < 0 || o.scene > 3) return bad("a build index from 0 to 3");
    } else if (name == "--level") {
      // Only the lower bound can be checked here; runSim compares the upper one with the mission
      // scene once the content is loaded. The default of -1 cannot be typed, so it keeps meaning
      // "not given".
      if (!parseWhole(value, o.level) || o.level < 1) return bad("a level number from 1");
    } else if (name == "--heli") {
      if (!parseWhole(value, o.heli) || o.heli < 0) return bad("a helicopter index from 0");
    } else if (name == "--frames") {
      uint64_t f;
      // Zero is not refused here: runSim then steps no frame and still prints its summary.
      if (!parseWhole(value, f)) return bad("a whole number of frames");
      o.frames = f;
      sawFrames = true;
    } else if (name == "--seconds") {
      double s;
      if (!parseReal(value, s) || s < 0) return bad("a number of seconds of at least 0");
      o.seconds = s;
      sawSeconds = true;
    } else if (name == "--fps") {
      const int least = minimumFps();
      // Two checks give two messages: outside 1 to 1000 the range is named, while a rate inside it
      // but below the minimum is told why. If the minimum were 4, --fps 0 would get the first and
      // --fps 3 the second.
      if (!parseWhole(value, o.fps) || o.fps < 1 || o.fps > 1000) {
        const std::string range = "frames per second from " + std::to_string(least) + " to 1000";
        return bad(range.c_str());
      }
      if (o.fps < least) {
        error = "--fps " + value + ": at least " + std::to_string(least) +
                " frames per second (the game advances at most " + frameCapText() + " a frame)";
        return false;
      }
    } else if (name == "--seed") {
      if (!parseWhole(value, o.seed)) return bad("a whole number");
    } else if (name == "--input") {
      if (value.empty()) return bad("a script file");
      o.input = value;
    } else if (name == "--pilot") {
      if (value != "bot") return bad("'bot'");
      o.botPilot = true;
    } else if (name == "--tilt") {
      double xyz[3];
      size_t start = 0;
      for (int k = 0; k < 3; ++k) {
        size_t comma = value.find(',', start);
        // The first two numbers must be followed by a comma and the third must not. "0,-1,0" has
        // commas at 1 and 4, so the parts start at 0, 2 and 5; "0,-1" fails on the second part and
        // "0,0,0,0" on the third.
        if ((k < 2) != (comma != std::string::npos)) return bad("three numbers X,Y,Z");
        if (!parseReal(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                       xyz[k]))
          return bad("three numbers X,Y,Z");
        // After the third number comma is npos and this wraps to 0, which is harmless because the
        // loop ends there.
        start = comma + 1;
      }
      // Set only once all three numbers have parsed, so a refused tilt leaves the option as it
      // was.
      o.tilt = Vector3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
    } else if (name == "--trace") {
      if (value.empty()) return bad("a file or '-'");
      o.trace = value;
    } else if (name == "--trace-every") {
      // The default of 0 means no samples, so an explicit value has to start at 1.
      if (!parseWhole(value, o.traceEvery) || o.traceEvery < 1) return bad("a whole number of frames from 1");
    } else if (name == "--units") {
      // Each unit is a few dozen objects with their own shots: beyond this a run only runs out of memory.
      if (!parseWhole(value, o.units) || o.units < 0 || o.units > 20000)
        return bad("a number of units from 0 to 20000");
    } else if (name == "--soak") {
      double s;
      // Zero is refused, unlike for --seconds. The upper bound keeps the frame count small: 1e7 s
      // at 1000 fps is 1e10 frames, well within 64 bits.
      if (!parseReal(value, s) || s <= 0 || s > 1e7) return bad("a number of seconds above 0");
      o.soak = s;
    } else if (name == "--soak-levels") {
      // A repeated --soak-levels replaces the earlier list instead of adding to it.
      o.soakLevels.clear();
      size_t start = 0;
      while (true) {
        const size_t comma = value.find(',', start);
        int level;
        if (!parseWhole(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                        level) ||
            level < 1)
          return bad("level numbers from 1, separated by commas");
        // Order and duplicates are kept, so "2,1,2" plays level 2 twice in each round. Whether the
        // mission has such a level is checked by runSim.
        o.soakLevels.push_back(level);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (name == "--ads") {
      // An empty result stands for an unknown word, and is told apart from "not given" only by the
      // return that follows.
      o.ads = parseLocalAdOutcome(value);
      if (!o.ads) return bad("fill, fail, slow or skip");
    }
  }
  // The loop also ends when the scan itself fails, so this must come before the rules between
  // options.
  if (!scan.ok()) return false;
  if (sawFrames && sawSeconds) {
    error = "give --frames or --seconds, not both";
    return false;
  }
  // The message names the first clash in this list's order, not the command line's: --pilot bot
  // --scene 2 --soak 60 complains of --scene. --heli, --seed and --fps are absent because runSim
  // hands them to the soak's plan.
  if (o.soak) {
    // The soak chooses the scene, the levels' order and the pilot itself.
    for (const char* own : {"--scene", "--level", "--frames", "--seconds", "--input", "--pilot", "--replay"})
      if (std::find(seen.begin(), seen.end(), own) != seen.end()) {
        error = std::string(own) + " cannot go with --soak: the soak flies every level itself";
        return false;
      }
  } else if (!o.soakLevels.empty()) {
    error = "--soak-levels goes with --soak";
    return false;
  }
  // replayWith is also filled in runs without a replay, where it means nothing, so both must be
  // set. --soak with --replay has already been refused above.
  if (!o.replay.empty() && !replayWith.empty()) {
    error = replayWith + " cannot go with --replay: the replay brings its own start, clock and input";
    return false;
  }
  // True speaks for the arguments alone: the replay, script and trace files are first opened in
  // runSim, which reports their failures itself.
  return true;
}

}  // namespace kestrel::sim
