#pragma once
// The command line handed to Google Benchmark with our defaults: unless the
// caller chose, each case runs `repetitions` times and only the aggregates
// are shown (the summaries take the medians). Also notes what the summary
// must respect: a listing run, and a machine format that owns standard output.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::bench {

struct BenchArgs {
  std::vector<char*> argv;  // null-terminated; points into the caller's argv and `added`
  int argc = 0;
  bool listOnly = false;         // --benchmark_list_tests
  bool summaryToStderr = false;  // --benchmark_format other than console
  std::vector<std::string> added;
};

// "--flag" or "--flag=value" with a value other than false or 0.
bool flagIsOn(std::string_view arg, std::string_view flag);

// Fills `out` (in place: its argv points into it). `ownFlag` sees every
// argument first; true keeps it from Google Benchmark.
void benchArgs(int argc, char** argv, int repetitions, BenchArgs& out,
               const std::function<bool(std::string_view)>& ownFlag = {});

}  // namespace kestrel::bench
