#pragma once
// kestrel's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::app {

struct Options {
  std::string dataDir;  // empty: the default data folder
  // Build index: 0 the boot scene (which opens the menu), 1 the menu, 2 the
  // mission. None: the boot scene (the mission for --bench).
  std::optional<int> scene;
  int level = -1;                // from 1; -1: the scene's own (the menu's choice, else level 1)
  int heli = -1;                 // from 0; -1 likewise (else helicopter 0)
  std::optional<uint64_t> seed;  // none: from the clock
  std::string input;             // input script, played on the real clock
  bool fullscreen = false;
  int width = 1280, height = 720;
  bool vsync = true;
  std::string screenshot;  // PNG of the last of `frames` frames on a fixed clock
  int frames = 0;          // quit after this many frames (0: when asked); with a screenshot, its frame
  std::string replay;      // a recorded mission to play back instead of the player's input
  bool fromMenu = false;   // with --replay: the menu's list asked for it; the game starts again after it
  std::string uiLayout;    // with a screenshot: the UI's drawn rectangles as JSON lines
  int bench = 0;           // frames of the benchmark flight; 0 for none
  bool verbose = false;    // every log line on standard error, not only errors
  bool help = false;
  bool version = false;
};

// False with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage();
// Of `args`, those about the window and the data folder (kept when the game starts itself again).
std::vector<std::string> windowArgs(const std::vector<std::string>& args);

}  // namespace kestrel::app
