/*
 * Turns the argument list into an Options, and picks out the arguments that survive a restart.
 * parseOptions works in two passes: a scan that checks each argument by itself and stores it, then
 * checks on combinations, which need the whole line read first. An option that was not given keeps
 * its default from Options, and the second pass tells from those defaults what was asked for.
 * windowArgs works on the raw arguments instead, so their spelling passes unchanged to the next
 * process.
 */
#include "options.h"

#include <algorithm>

#include "platform/runner/option_scan.h"

namespace kestrel::app {

// One string literal, so the pointer stays good for the whole run. It ends in a newline of its
// own; main prints it as it is, to standard output for --help and to standard error after a bad
// argument.
const char* usage() {
  return "usage: kestrel [--windowed | --fullscreen] [--width W] [--height H] [--no-vsync]\n"
         "               [--data-dir DIR] [--scene N] [--level L] [--heli H] [--seed N]\n"
         "               [--input FILE] [--screenshot FILE [--ui-layout FILE]] [--frames N]\n"
         "               [--bench N] [--replay FILE]\n"
         "               [--verbose]\n"
         "Plays Kestrel in a window.\n"
         "  --scene N          build index: 0 the boot scene, 1 the menu, 2 the mission\n"
         "                     (default: the boot scene, which opens the menu)\n"
         "  --level L --heli H the mission's level (from 1) and helicopter (from 0)\n"
         "  --input FILE       an input script (as kestrel-sim's), played on the real clock\n"
         "  --screenshot FILE  runs --frames N frames (default 1) on a fixed 1/60 s clock,\n"
         "                     draws the last, saves it as a PNG and quits\n"
         "  --frames N         quits after N frames\n"
         "  --replay FILE      plays a recorded mission back (the game records every mission\n"
         "                     it plays to DATA/replays/, the newest 20 kept) with its own\n"
         "                     seed, start, frame times and input; Escape ends it. Prints the\n"
         "                     run's summary line at its end, as kestrel-sim --replay does;\n"
         "                     with --screenshot, frame N of it\n"
         "  --from-menu        with --replay: the game starts again when the replay ends (the\n"
         "                     menu's list of replays asks for this)\n"
         "  --ui-layout FILE   with --screenshot: also writes where each UI quad and text of\n"
         "                     that frame lies on screen, as JSON lines (for layout tests)\n"
         "  --bench N          boots to the menu, enters the mission (--level L, else level 1)\n"
         "                     and flies a fixed route for N frames at --width x --height, no\n"
         "                     vsync, fixed clock; then prints frame rate, frame times (mean,\n"
         "                     99th percentile), CPU time, draw calls, boot-to-menu and\n"
         "                     menu-to-mission times and peak memory\n"
         "  --data-dir DIR     where prefs.json and the log kestrel.log live (default\n"
         "                     $XDG_DATA_HOME/kestrel); the previous run's log is kestrel.log.1\n"
         "  --verbose          every log line on standard error, not only the errors\n"
         "Keys: see README.md, section Controls. F11 or Alt+Enter toggles fullscreen.\n";
}

// Values go straight into `o` as they are read, so after a false return it may be half filled and
// must not be used. --help and --version are only noted here: a bad argument elsewhere on the line
// still fails the parse.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  bool sawFrames = false;
  std::string replayWith;  // the first option a replay brings itself
  // The first list holds options that stand alone, the second those that take a value. A new
  // option needs its name in one of these and a branch in the loop below.
  OptionScan scan(
      args,
      {"--help", "-h", "--version", "--windowed", "--fullscreen", "--no-vsync", "--verbose", "--from-menu"},
      {"--data-dir", "--scene", "--level", "--heli", "--seed", "--input", "--width", "--height",
       "--screenshot", "--frames", "--bench", "--ui-layout", "--replay"},
      error);
  while (scan.next()) {
    const std::string& name = scan.name();
    const std::string& value = scan.value();
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--version") {
      o.version = true;
      continue;
    }
    if (name == "--windowed" || name == "--fullscreen") {
      // The last of the two on the line wins: "--fullscreen --windowed" ends windowed.
      o.fullscreen = name == "--fullscreen";
      continue;
    }
    if (name == "--no-vsync") {
      o.vsync = false;
      continue;
    }
    if (name == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (name == "--from-menu") {
      o.fromMenu = true;
      continue;
    }
    auto bad = [&](const char* what) { return scan.bad(what); };
    // Only the first match is kept, for the message after the loop. It cannot be refused here,
    // since --replay may still follow.
    for (const char* own : {"--scene", "--level", "--heli", "--seed", "--input", "--bench"})
      if (replayWith.empty() && name == own) replayWith = name;
    // Whole numbers within lo..hi, both included. "--width 8" parses, but 8 is under 16, so `bad`
    // reports it with `what` as the expected value.
    auto count = [&](int& out, int lo, int hi, const char* what) {
      return (parseWhole(value, out) && out >= lo && out <= hi) || bad(what);
    };
    if (name == "--data-dir") {
      // Empty values are refused for every text option, because an empty string in Options means
      // "not given" to the checks after the loop.
      if (value.empty()) return bad("a folder");
      o.dataDir = value;
    } else if (name == "--replay") {
      if (value.empty()) return bad("a replay file");
      o.replay = value;
    } else if (name == "--input") {
      if (value.empty()) return bad("a file");
      o.input = value;
    } else if (name == "--screenshot") {
      if (value.empty()) return bad("a file");
      o.screenshot = value;
    } else if (name == "--ui-layout") {
      if (value.empty()) return bad("a file");
      o.uiLayout = value;
    } else if (name == "--seed") {
      uint64_t s = 0;
      if (!parseWhole(value, s)) return bad("a whole number");
      o.seed = s;
    } else if (name == "--scene") {
      // Read into a plain int first, as o.scene is optional and has to stay unset when no scene is
      // named.
      int scene = 0;
      if (!count(scene, 0, 1000, "a build index")) return false;
      o.scene = scene;
    } else if (name == "--level") {
      if (!count(o.level, 1, 1000, "a level from 1")) return false;
    } else if (name == "--heli") {
      if (!count(o.heli, 0, 1000, "a helicopter index from 0")) return false;
    } else if (name == "--width") {
      if (!count(o.width, 16, 16384, "a width in pixels (16 to 16384)")) return false;
    } else if (name == "--height") {
      if (!count(o.height, 16, 16384, "a height in pixels (16 to 16384)")) return false;
    } else if (name == "--frames") {
      if (!count(o.frames, 1, 10000000, "a frame count from 1")) return false;
      sawFrames = true;
    } else if (name == "--bench") {
      if (!count(o.bench, 1, 10000000, "a frame count from 1")) return false;
    }
  }
  // The loop also stops when the scan itself fails, so the end of the arguments has to be told
  // from an error.
  if (!scan.ok()) return false;
  // "--seed 5 --replay a.replay --level 2" names --seed, the first clash. --width, --frames and
  // --screenshot are not in the list and may go with a replay.
  if (!o.replay.empty() && !replayWith.empty()) {
    error = replayWith + " cannot go with --replay: the replay brings its own start, clock and input";
    return false;
  }
  if (!o.uiLayout.empty() && o.screenshot.empty()) {
    error = "--ui-layout goes with --screenshot";
    return false;
  }
  if (!o.screenshot.empty() && o.bench > 0) {
    error = "--screenshot and --bench cannot be combined";
    return false;
  }
  if (o.fromMenu && o.replay.empty()) {
    error = "--from-menu goes with --replay";
    return false;
  }
  // "--screenshot a.png" alone runs one frame; with "--frames 30" the 30 stays. Without this,
  // frames would be 0, which sets no limit.
  if (!o.screenshot.empty() && !sawFrames) o.frames = 1;
  return true;
}

// Expects arguments parseOptions has accepted. --replay and --from-menu are dropped with the rest,
// so the restart after a replay opens the game and not the replay again.
std::vector<std::string> windowArgs(const std::vector<std::string>& args) {
  static const std::vector<std::string_view> flags = {"--windowed", "--fullscreen", "--no-vsync",
                                                      "--verbose"};
  static const std::vector<std::string_view> valued = {"--data-dir", "--width", "--height"};
  std::vector<std::string> out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // With no '=' find gives npos and the name is the whole argument.
    const std::string_view name = a.substr(0, a.find('='));
    if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
      out.push_back(args[i]);
    } else if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
      out.push_back(args[i]);
      // "--width=800" is complete in one argument; for "--width 800" the value is copied too and
      // skipped, so it is not looked at as an option.
      if (name == a && i + 1 < args.size()) out.push_back(args[++i]);
    }
  }
  return out;
}

}  // namespace kestrel::app
