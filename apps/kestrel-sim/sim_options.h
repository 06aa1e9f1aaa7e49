#pragma once
// kestrel-sim's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/services/ad_settings.h"

namespace kestrel::sim {

struct SimOptions {
  std::string dataDir;  // empty: the default data folder
  int scene = 1;        // build index; 3 is the stress scene
  int level = -1;
  int heli = -1;
  std::optional<uint64_t> frames;
  std::optional<double> seconds;
  int fps = 60;
  uint64_t seed = 1;
  std::string input;  // input script file
  bool botPilot = false;
  std::optional<Vector3> tilt;
  std::string trace;  // file, or "-" for standard output
  int traceEvery = 0;
  int units = 100;                    // stress scene size
  std::optional<LocalAdOutcome> ads;  // the ad stand-ins' outcome; none: content/ads.json's
  std::string replay;                 // a recorded mission to play instead of the options above
  std::optional<double> soak;         // seconds of game time in which the bot plays level after level
  std::vector<int> soakLevels;        // the levels it plays, in turn; empty: every level
  bool help = false;
  bool version = false;

  // Frames to run: --frames, else --seconds at --fps, else 10 s.
  uint64_t frameCount() const;
};

// The lowest --fps: a frame of 1/fps seconds must not pass the world's cap on
// a frame's time, or the game would advance less than the clock says.
int minimumFps();

// False with a message naming the bad argument.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);
const char* simUsage();

}  // namespace kestrel::sim
