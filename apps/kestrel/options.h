#pragma once
// kestrel's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::app {

struct Options {
  std::string dataDir;  // empty: the default data folder
  // Build index: 1 the menu, 2 the mission. The menu is a placeholder for
  // now, so the game starts in the mission unless told otherwise.
  int scene = 2;
  int level = 1;
  int heli = 0;
  std::optional<uint64_t> seed;  // none: from the clock
  std::string input;             // input script, played on the real clock
  bool fullscreen = false;
  int width = 1280, height = 720;
  bool vsync = true;
  std::string screenshot;  // PNG of the last of `frames` frames on a fixed clock
  int frames = 0;
  int bench = 0;  // frames of the benchmark flight; 0 for none
  bool help = false;
  bool version = false;
};

// False with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage();

}  // namespace kestrel::app
