/*
 * Takes a bench program from its arguments to its summary and exit code, in a fixed order of
 * steps.
 */
#include "bench_run.h"

#include <benchmark/benchmark.h>

#include "bench_args.h"

namespace kestrel::bench {

int runBenchProgram(int argc, char** argv, const BenchProgram& program) {
  BenchArgs args;
  benchArgs(argc, argv, program.repetitions, args);
  int count = args.argc;
  benchmark::Initialize(&count, args.argv.data());
  // Initialize() has taken out the flags it knows and lowered `count`; any argument left after the
  // program's name ends the run before cases are registered.
  if (benchmark::ReportUnrecognizedArguments(count, args.argv.data())) return 1;
  program.registerCases();

  ResultCapture results(*benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&results);
  benchmark::Shutdown();
  if (program.release) program.release();
  if (args.listOnly) return 0;
  program.printSummary(args.summaryToStderr ? stderr : stdout, results);
  return 0;
}

}  // namespace kestrel::bench
