#pragma once
// What the single-purpose bench programs' main does, for all of them: our
// default arguments, the cases registered after Google Benchmark has read its
// flags, the run with every result kept, the engine's objects released while
// its statics live, then the summary (not after a listing run).

#include <cstdio>
#include <functional>

#include "result_capture.h"

namespace kestrel::bench {

struct BenchProgram {
  int repetitions = 3;  // unless the caller chose; the summary takes the median
  std::function<void()> registerCases;
  std::function<void()> release;
  std::function<void(std::FILE*, const ResultCapture&)> printSummary;
};

// The exit code for main.
int runBenchProgram(int argc, char** argv, const BenchProgram& program);

inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace kestrel::bench
