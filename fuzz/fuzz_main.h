#pragma once
// Shared by the fuzz targets: each defines fuzzOne(bytes) and gets the
// libFuzzer entry point from here. Log lines are dropped (a logged error is
// the expected outcome for bad input); only crashes, sanitizer reports, hangs
// and exceptions that escape count as findings.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"

void fuzzOne(std::string_view bytes);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int quiet = kestrel::Log::addSink([](kestrel::LogLevel, std::string_view) {});
  (void)quiet;
  fuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
