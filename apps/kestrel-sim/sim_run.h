#pragma once
// One run of the headless game: the world on a fixed clock, the input
// script and bot, the JSON-lines trace, and the summary line.

#include <cstdio>
#include <string>

#include "sim_options.h"

namespace kestrel::sim {

// Returns the process exit code; messages for bad input go to `err`.
int runSim(const SimOptions& options, const char* argv0, std::FILE* out, std::FILE* err);

}  // namespace kestrel::sim
