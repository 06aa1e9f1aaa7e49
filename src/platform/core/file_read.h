#pragma once
// Reading a whole file that comes from outside the program (content, saves,
// scripts). Only regular files are read: a FIFO or a device would block or
// never end, and a folder is never what was meant. The size is capped so a
// huge or growing file cannot take all memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestrel {

enum class FileReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads `file` into `bytes`. On anything but Ok, `why` says what is wrong in
// words that follow the file's name ("is a FIFO, not a regular file",
// "cannot be read (Permission denied)", ...).
FileReadResult readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                               std::string& why);

// Caps the readers use unless they have a reason for another.
constexpr std::size_t kMaxContentFileBytes = 64u << 20;  // scenes, models, recipes, fonts
constexpr std::size_t kMaxSmallFileBytes = 4u << 20;     // settings, catalogues, scripts

}  // namespace kestrel
