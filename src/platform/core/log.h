#pragma once
// The debug log: single lines at one of two levels. Sinks (the terminal, the
// sim's trace, a test's capture) receive every line as it is written.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class LogLevel { Normal, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void normal(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Returns an id for removeSink. Sinks are called in the order added.
  static int addSink(Sink sink);
  static void removeSink(int id);
};

// Collects log lines while alive; for tests and tools.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Number of lines whose text equals (or, with prefix = true, starts with) text.
  int count(std::string_view text, bool prefix = false) const;
  int errors() const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  int id_;
};

}  // namespace kestrel
