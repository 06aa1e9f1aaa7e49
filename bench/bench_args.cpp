/*
 * Builds the argument list for Google Benchmark: the caller's arguments, less those the program
 * claims for itself, plus defaults for what was not chosen. The list holds pointers, not copies,
 * so the caller's argv and the added strings must outlive its use.
 */
#include "bench_args.h"

namespace kestrel::bench {

bool flagIsOn(std::string_view arg, std::string_view flag) {
  if (arg == flag) return true;
  // The '=' test keeps a longer name that merely starts with the flag from matching. "--flag="
  // with nothing after it counts as on.
  if (!arg.starts_with(flag) || arg.size() <= flag.size() || arg[flag.size()] != '=') return false;
  std::string_view value = arg.substr(flag.size() + 1);
  return value != "false" && value != "0";
}

void benchArgs(int argc, char** argv, int repetitions, BenchArgs& b,
               const std::function<bool(std::string_view)>& ownFlag) {
  bool repetitionsGiven = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Argument 0, the program's name, is never offered to ownFlag.
    if (i > 0 && ownFlag && ownFlag(arg)) continue;
    if (arg.starts_with("--benchmark_repetitions")) repetitionsGiven = true;
    if (flagIsOn(arg, "--benchmark_list_tests")) b.listOnly = true;
    if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console")
      b.summaryToStderr = true;
    b.argv.push_back(argv[i]);
  }
  if (!repetitionsGiven) {
    // Reserved first: the pointers below must not move.
    b.added.reserve(2);
    b.added.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    b.added.push_back("--benchmark_display_aggregates_only=true");
    for (std::string& a : b.added) b.argv.push_back(a.data());
  }
  // Taken before the closing null is added, so argc doesn't count it.
  b.argc = static_cast<int>(b.argv.size());
  b.argv.push_back(nullptr);
}

}  // namespace kestrel::bench
