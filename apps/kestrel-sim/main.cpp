// kestrel-sim: the game with no window and no sound device, on a fixed clock.

#include <cstdio>
#include <string>
#include <vector>

#include "sim_options.h"
#include "sim_run.h"

int main(int argc, char** argv) {
  using namespace kestrel::sim;
  std::vector<std::string> args(argv + 1, argv + argc);
  SimOptions options;
  std::string error;
  if (!parseSimOptions(args, options, error)) {
    std::fprintf(stderr, "kestrel-sim: %s\n(kestrel-sim --help lists the options)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(simUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kestrel-sim %s\n", KESTREL_VERSION);
    return 0;
  }
  return runSim(options, argv[0], stdout, stderr);
}
