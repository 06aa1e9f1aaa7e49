#include "sim_options.h"

#include <cmath>

#include "platform/runner/option_scan.h"

namespace kestrel::sim {

uint64_t SimOptions::frameCount() const {
  if (frames) return *frames;
  double s = seconds ? *seconds : 10.0;
  return static_cast<uint64_t>(std::llround(s * fps));
}

const char* simUsage() {
  return "usage: kestrel-sim [--data-dir DIR] [--scene N] [--level L] [--heli H]\n"
         "                   [--frames F | --seconds S] [--fps N] [--seed N]\n"
         "                   [--input FILE] [--pilot bot] [--tilt X,Y,Z]\n"
         "                   [--trace FILE|-] [--trace-every N] [--units N]\n"
         "Runs the game with no window and no sound on a fixed clock and prints a JSON summary.\n";
}

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
  bool sawFrames = false, sawSeconds = false;
  OptionScan scan(args, {"--help", "-h", "--version"},
                  {"--data-dir", "--scene", "--level", "--heli", "--frames", "--seconds", "--fps", "--seed",
                   "--input", "--pilot", "--tilt", "--trace", "--trace-every", "--units"},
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
    auto bad = [&](const char* what) { return scan.bad(what); };
    if (name == "--data-dir") {
      if (value.empty()) return bad("a folder");
      o.dataDir = value;
    } else if (name == "--scene") {
      if (!parseWhole(value, o.scene) || o.scene < 0 || o.scene > 3) return bad("a build index from 0 to 3");
    } else if (name == "--level") {
      if (!parseWhole(value, o.level) || o.level < 1) return bad("a level number from 1");
    } else if (name == "--heli") {
      if (!parseWhole(value, o.heli) || o.heli < 0) return bad("a helicopter index from 0");
    } else if (name == "--frames") {
      uint64_t f;
      if (!parseWhole(value, f)) return bad("a whole number of frames");
      o.frames = f;
      sawFrames = true;
    } else if (name == "--seconds") {
      double s;
      if (!parseReal(value, s) || s < 0) return bad("a number of seconds of at least 0");
      o.seconds = s;
      sawSeconds = true;
    } else if (name == "--fps") {
      if (!parseWhole(value, o.fps) || o.fps < 1 || o.fps > 1000)
        return bad("frames per second from 1 to 1000");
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
        if ((k < 2) != (comma != std::string::npos)) return bad("three numbers X,Y,Z");
        if (!parseReal(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                       xyz[k]))
          return bad("three numbers X,Y,Z");
        start = comma + 1;
      }
      o.tilt = Vector3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
    } else if (name == "--trace") {
      if (value.empty()) return bad("a file or '-'");
      o.trace = value;
    } else if (name == "--trace-every") {
      if (!parseWhole(value, o.traceEvery) || o.traceEvery < 1) return bad("a whole number of frames from 1");
    } else if (name == "--units") {
      if (!parseWhole(value, o.units) || o.units < 0 || o.units > 1000000)
        return bad("a number of units from 0 to 1000000");
    }
  }
  if (!scan.ok()) return false;
  if (sawFrames && sawSeconds) {
    error = "give --frames or --seconds, not both";
    return false;
  }
  return true;
}

}  // namespace kestrel::sim
