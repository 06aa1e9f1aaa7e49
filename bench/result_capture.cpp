/*
 * Forwards each batch of runs to the wrapped reporter, then stores the times in seconds by
 * function name and arguments for the summary to look up.
 */
#include "result_capture.h"

namespace kestrel::bench {

void ResultCapture::ReportRuns(const std::vector<Run>& runs) {
  display_.ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    // The run name without repetition or thread suffixes: function and arguments.
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    Entry& e = entries_[name];
    // Single runs overwrite one another until a median arrives; after that only another median may
    // replace it.
    if (e.isMedian && !median) continue;
    // The reported time is in the run's own unit: 2.5 us divided by 1e6 is stored as 0.0000025 s.
    e.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    e.isMedian = median;
  }
}

std::optional<double> ResultCapture::secondsPerIteration(const std::string& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second.seconds;
}

}  // namespace kestrel::bench
