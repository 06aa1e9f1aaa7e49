#pragma once
// JSON from outside the program, parsed without exceptions escaping: a
// number no double holds, text that is not JSON or nesting too deep for the
// code that walks it all become one message with the line and column.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/file_read.h"

namespace kestrel {

// Deep enough for any scene we write (an object level takes two), shallow
// enough for every recursive walk of a value.
constexpr int kMaxJsonDepth = 200;

// Parses `text` into `out`. On failure `why` reads as what follows a file's
// name: "is not valid JSON (line 3, column 14: ...)".
bool parseJson(std::string_view text, nlohmann::json& out, std::string& why, int maxDepth = kMaxJsonDepth);

// readRegularFile, then parseJson.
bool readJsonFile(const std::filesystem::path& file, std::size_t maxBytes, nlohmann::json& out,
                  std::string& why);

}  // namespace kestrel
