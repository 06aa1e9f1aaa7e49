// kestrel-sim: the game with no window and no sound device, on a fixed clock.

#include <cerrno>
#include <cstdio>
#include <cstring>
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
  if (options.help || options.version) {
    if (options.help)
      std::fputs(simUsage(), stdout);
    else
      std::printf("kestrel-sim %s\n", KESTREL_VERSION);
    // Output that did not get through is a failure here as after a run.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "kestrel-sim: cannot write to standard output: %s\n",
                   errno ? std::strerror(errno) : "write error");
      return 5;
    }
    return 0;
  }
  return runSim(options, argv[0], stdout, stderr);
}
