/*
 * Turns one shell command into a SimResult: the command runs to its end, then its output and the
 * files it left are read back and parsed. Runs of one SimRunner share its folder, so preferences
 * saved by one are there for the next; take a new runner for a clean start. Set env and put files
 * into dir() before run(), and read saved files while the runner lives, as its destructor deletes
 * the folder.
 */
#pragma once
// Runs kestrel-sim in a fresh data folder and collects its exit code,
// output, summary and trace.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kestrel::test {

struct SimResult {
  // Stays -1 when the command could not be started or did not exit normally.
  int exitCode = -1;
  std::string out, err;
  nlohmann::json summary;             // the last JSON line of standard output
  std::vector<nlohmann::json> trace;  // one per line
  std::string traceText;

  std::vector<nlohmann::json> events(const std::string& kind) const {
    std::vector<nlohmann::json> v;
    for (const auto& e : trace)
      if (e.value("event", "") == kind) v.push_back(e);
    return v;
  }
  bool logged(const std::string& part) const {
    for (const auto& e : events("log"))
      if (e.value("text", "").find(part) != std::string::npos) return true;
    return false;
  }
};

class SimRunner {
 public:
  SimRunner() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("kestrel-sim-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~SimRunner() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the test program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

  // Environment settings put before the command ("KESTREL_CONTENT='...'").
  std::string env;

  // A later --data-dir in `args` replaces the fresh one.
  SimResult run(const std::string& args, const std::string& script = "", bool withTrace = true) {
    // The shell reads `args` as it stands, so callers quote paths themselves.
    std::string cmd = env + " '" + KESTREL_SIM + "' --data-dir '" + dir_.string() + "' " + args;
    if (!script.empty()) {
      std::ofstream(dir_ / "input.script") << script;
      cmd += " --input '" + (dir_ / "input.script").string() + "'";
    }
    std::filesystem::path tracePath = dir_ / "trace.jsonl";
    // Otherwise a run that writes no trace would show the previous run's.
    std::filesystem::remove(tracePath);
    if (withTrace) cmd += " --trace '" + tracePath.string() + "'";
    cmd += " 2>'" + (dir_ / "stderr.txt").string() + "'";
    SimResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(dir_ / "stderr.txt");
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) r.summary = j;
    }
    r.traceText = slurp(tracePath);
    std::istringstream t(r.traceText);
    // A line that does not parse stays in as a discarded value, so tests can notice it.
    for (std::string line; std::getline(t, line);)
      r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
  }

  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace kestrel::test
