#pragma once
// Writing to a file descriptor that the caller opened (the preference store's
// temporary files, the window game's log).

#include <string>
#include <string_view>

namespace kestrel {

// Writes every byte, retrying what a signal interrupted; false with the
// system's reason in `error`.
bool writeFully(int fd, std::string_view bytes, std::string& error);

}  // namespace kestrel
