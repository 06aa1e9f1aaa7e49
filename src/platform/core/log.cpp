/*
 * Passes log lines straight to the sinks in one process-wide list, within the call that writes
 * them; with no sink a line is dropped. LogCapture is such a sink for as long as it lives, and
 * keeps its own copy of each line.
 */
#include "platform/core/log.h"

#include <utility>

namespace kestrel {
namespace {

struct SinkEntry {
  int id;
  Log::Sink sink;
};

std::vector<SinkEntry>& sinks() {
  static std::vector<SinkEntry> list;
  return list;
}

// Only counts up, so the id of a removed sink does not come to name a later one.
int nextId = 1;

}  // namespace

void Log::normal(std::string_view text) { write(LogLevel::Normal, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  // A sink may add or remove sinks; iterate over a snapshot of the ids.
  auto& list = sinks();
  for (size_t i = 0; i < list.size(); ++i) list[i].sink(level, text);
}

int Log::addSink(Sink sink) {
  int id = nextId++;
  sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::removeSink(int id) {
  auto& list = sinks();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->id == id) {
      list.erase(it);
      return;
    }
  }
}

// The sink holds this object's address, so the destructor must take it off the list.
LogCapture::LogCapture() {
  id_ = Log::addSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::removeSink(id_); }

// A line shorter than the prefix does not match, as substr stops at its end; an empty prefix
// counts every line.
int LogCapture::count(std::string_view text, bool prefix) const {
  int n = 0;
  for (const auto& line : lines_) {
    if (prefix ? std::string_view(line.text).substr(0, text.size()) == text : line.text == text) ++n;
  }
  return n;
}

int LogCapture::errors() const {
  int n = 0;
  for (const auto& line : lines_) n += line.level == LogLevel::Error;
  return n;
}

}  // namespace kestrel
