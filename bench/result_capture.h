#pragma once
// A display reporter that passes every result on to the usual one (so
// --benchmark_format still works) and keeps the time per iteration of each
// benchmark, for the summary printed after the run.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::bench {

class ResultCapture : public benchmark::BenchmarkReporter {
 public:
  explicit ResultCapture(benchmark::BenchmarkReporter& display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override { display_.Finalize(); }

  // Real time per iteration in seconds for the benchmark named `name` (with
  // its arguments, e.g. "one_shot_create_destroy/0"): the median when the run
  // was repeated, else the last run. Empty when it did not run or failed.
  std::optional<double> secondsPerIteration(const std::string& name) const;

 private:
  struct Entry {
    double seconds = 0;
    bool isMedian = false;
  };
  benchmark::BenchmarkReporter& display_;
  std::map<std::string, Entry> entries_;
};

}  // namespace kestrel::bench
