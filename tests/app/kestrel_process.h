#pragma once
// The real kestrel as a process for tests: off-screen (SDL's offscreen
// driver, Mesa's software GL, OpenAL's null device), standard error collected.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace kestrel::app {

struct Result {
  int exitCode = -1;  // -1: did not start or did not exit normally
  std::string err;
};

// Runs kestrel with `args` and the environment changed by `env` (an empty
// value removes the variable); standard error is collected through a file.
inline Result spawnKestrel(const std::vector<std::string>& args, std::map<std::string, std::string> env,
                           const char* standardOutput) {
  test::TempDir out("kestrel-app-out");
  env.emplace("SDL_VIDEODRIVER", "offscreen");
  env.emplace("ALSOFT_DRIVERS", "null");
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!env.count(name)) envText.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (!value.empty()) envText.push_back(name + "=" + value);
  std::vector<std::string> argText = {KESTREL_APP};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string errPath = (out / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, standardOutput, O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Result r;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return r;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.err = test::readFile(errPath).value_or("");
  return r;
}

// As spawnKestrel. In the sanitizer tree the leak checker's own tracer has
// been seen to crash while it stops a window run's threads at exit ("Tracer
// caught signal 11", then "LeakSanitizer has encountered a fatal error"),
// in some builds every time: a fault of the checker, not a leak, which it
// reports with other words. Such a run is made once more without the leak
// check, and the first run's report is kept in front of the second's.
inline Result runKestrel(const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
                         const char* standardOutput = "/dev/null") {
  Result r = spawnKestrel(args, env, standardOutput);
  if (r.exitCode == 0 || r.err.find("LeakSanitizer has encountered a fatal error") == std::string::npos)
    return r;
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string options = env.count("ASAN_OPTIONS") ? env["ASAN_OPTIONS"] : std::string(asan ? asan : "");
  env["ASAN_OPTIONS"] = options + ":detect_leaks=0";
  Result again = spawnKestrel(args, env, standardOutput);
  again.err = r.err + "\n(run again without the leak check)\n" + again.err;
  return again;
}

// Whether this machine gives kestrel a window with a GL context (asked once).
inline bool windowWorks() {
  static const bool works = [] {
    test::TempDir dir("kestrel-app-probe");
    const Result r = runKestrel({"--scene", "1", "--width", "64", "--height", "64", "--data-dir",
                                 (dir / "data").string(), "--screenshot", (dir / "probe.png").string()});
    return r.exitCode == 0 && std::filesystem::exists(dir / "probe.png");
  }();
  return works;
}
#define NEEDS_A_WINDOW() \
  if (!windowWorks()) GTEST_SKIP() << "kestrel cannot open a window with a GL context here"

}  // namespace kestrel::app
