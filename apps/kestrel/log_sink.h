#pragma once
// kestrel's log sink: every Log line goes to <data folder>/kestrel.log, and
// error lines (every line with --verbose) to standard error, one line each
// with its level in front ("error: ...", "info: ..."). The previous run's file
// is kept as kestrel.log.1 (the one before it is dropped). Lines are written
// straight to the file descriptor, unbuffered, so a crash keeps every line up
// to the last. A log file that cannot be opened is said once on standard
// error and the game carries on without it.

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace kestrel::app {

class LogSink {
 public:
  static constexpr const char* kFileName = "kestrel.log";
  static constexpr const char* kPreviousSuffix = ".1";

  // Installs itself as a Log sink. `err` is standard error (tests pass their own stream).
  LogSink(const std::filesystem::path& dataDir, bool verbose, std::FILE* err = stderr);
  ~LogSink();  // removes the sink and closes the file
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;

  bool fileOpen() const { return fd_ >= 0; }
  // While held, lines are dropped: for work whose errors show again later
  // (reading the mission scene once just to count its levels).
  void hold(bool on) { held_ = on; }
  const std::filesystem::path& filePath() const { return path_; }

  // One line as written (without its newline): the level, then the text with
  // control characters escaped ("\n", "\x1b", ...) so that a line stays one
  // line and cannot drive the terminal. Other bytes, broken UTF-8 included,
  // pass as they are.
  static std::string format(LogLevel level, std::string_view text);

 private:
  void open(const std::filesystem::path& dataDir);
  void write(LogLevel level, std::string_view text);
  void say(const std::string& message);  // a line of the sink's own on `err`

  std::filesystem::path path_;
  std::FILE* err_;
  bool verbose_;
  int fd_ = -1;
  bool writeFailed_ = false;  // said once; later failures stay quiet
  bool held_ = false;
  int sinkId_ = 0;
  std::mutex mutex_;  // lines from other threads do not interleave
};

}  // namespace kestrel::app
