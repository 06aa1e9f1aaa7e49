/*
 * Reads a whole regular file into memory under a byte cap and turns each failure into a result
 * code and a phrase. The file is opened first and then examined through its descriptor, so the
 * type and size checked belong to the file that is read, even if the path is replaced meanwhile.
 * Fd closes the descriptor on every return.
 */
#include "platform/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kestrel {
namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is a special file";
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileReadResult readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                               std::string& why) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (f.fd < 0) {
    int err = errno;
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    if (err == ENOENT || err == ENOTDIR) {
      why = "does not exist";
      return FileReadResult::Missing;
    }
    why = "cannot be read (" + errnoText(err) + ")";
    return FileReadResult::Failed;
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) {
    why = "cannot be read (" + errnoText(errno) + ")";
    return FileReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    why = std::string(kindOf(st.st_mode)) + ", not a regular file";
    return FileReadResult::NotRegular;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    why = "is too large (" + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + ")";
    return FileReadResult::TooLarge;
  }
  // Reserving comes after the size check, so it never asks for more than maxBytes.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  // The file can grow while it is read, so the loop holds the cap too.
  char buffer[16384];
  while (bytes.size() <= maxBytes) {
    // Asks for up to one byte past the cap to tell a full file from an oversized one: with
    // maxBytes 10 and 10 bytes held, want is 1; end of file then gives Ok, while an eleventh byte
    // ends the loop as too large.
    std::size_t want = std::min(sizeof buffer, maxBytes + 1 - bytes.size());
    ssize_t got = ::read(f.fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      why = "cannot be read (" + errnoText(errno) + ")";
      bytes.clear();
      return FileReadResult::Failed;
    }
    if (got == 0) return FileReadResult::Ok;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  why = "is too large (more than " + std::to_string(maxBytes) + " bytes)";
  bytes.clear();
  return FileReadResult::TooLarge;
}

}  // namespace kestrel
