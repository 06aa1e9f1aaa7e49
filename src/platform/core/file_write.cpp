/*
 * Writes a byte range to an open descriptor, looping because write() may take only part of it.
 */
#include "platform/core/file_write.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kestrel {

bool writeFully(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      error = std::error_code(errno, std::generic_category()).message();
      return false;
    }
    // If 3 of 10 bytes were taken, the next pass offers the last 7.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace kestrel
