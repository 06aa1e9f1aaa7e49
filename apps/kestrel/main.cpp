// kestrel: the game in a window.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game_run.h"
#include "options.h"
#include "platform/runner/replay_request.h"

namespace {

// Starts this program anew with `args` (a replay from the menu's list, and the
// game again after it): a fresh process, as the recording began in one.
int restart(const char* argv0, const std::vector<std::string>& args, int code) {
  std::vector<std::string> all = {argv0};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  execv("/proc/self/exe", argv.data());
  std::perror("kestrel: cannot start again");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrel::app;
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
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
  const int code = runGame(options, argv[0], started);
  if (std::optional<std::filesystem::path> replay = kestrel::ReplayRequest::take()) {
    std::vector<std::string> next = windowArgs(args);
    next.insert(next.end(), {"--replay", replay->string(), "--from-menu"});
    return restart(argv[0], next, code);
  }
  if (options.fromMenu && code == 0 && !runEndedBySignal()) return restart(argv[0], windowArgs(args), code);
  return code;
}
