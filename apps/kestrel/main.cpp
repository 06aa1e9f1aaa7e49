// kestrel: the game in a window.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game_run.h"
#include "options.h"

int main(int argc, char** argv) {
  using namespace kestrel::app;
  // Read before anything else, so the start-up time covers option parsing too; without --seed,
  // runGame also seeds the random generator from it.
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  // Checked before help and version, so a bad option wins even beside --help.
  if (!parseOptions(args, options, error)) {
    std::fprintf(stderr, "kestrel: %s\n%s", error.c_str(), usage());
    return 2;
  }
  if (options.help) {
    std::fputs(usage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kestrel %s\n", KESTREL_VERSION);
    return 0;
  }
  return runGame(options, argv[0], started);
}
