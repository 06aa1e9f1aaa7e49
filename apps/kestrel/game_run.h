#pragma once
// The windowed game: sets up the world, runs the frame loop on the real clock
// (or a fixed one for --screenshot and --bench) and exits cleanly.

#include <chrono>

#include "options.h"

namespace kestrel::app {

// The exit code: 0; 1 when the content folder has no scene list or the window
// or the renderer cannot start; 2 for bad input files; 3 when the settings
// could not be saved at the end.
int runGame(const Options& options, const char* argv0, std::chrono::steady_clock::time_point started);
// Whether the last runGame ended on a SIGTERM or SIGINT (a clean quit that
// saved): the system or the terminal wants the game gone, so a replay watched
// from the menu does not start the game again, as it does after Escape.
bool runEndedBySignal();

}  // namespace kestrel::app
