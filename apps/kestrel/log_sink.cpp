/*
 * Copies log lines to a file in the data folder, and errors, or every line when verbose, to err_.
 * The constructor prepares the file before it registers the sink, and the destructor removes the
 * sink before it closes the file, so write() finds fd_ settled. If open() gives up, fd_ stays -1
 * and write() skips the file.
 */
#include "log_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/core/file_write.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

LogSink::LogSink(const fs::path& dataDir, bool verbose, std::FILE* err) : err_(err), verbose_(verbose) {
  open(dataDir);
  sinkId_ = Log::addSink([this](LogLevel level, std::string_view text) { write(level, text); });
}

LogSink::~LogSink() {
  Log::removeSink(sinkId_);
  if (fd_ >= 0) ::close(fd_);
}

std::string LogSink::format(LogLevel level, std::string_view text) {
  std::string out = level == LogLevel::Error ? "error: " : "info: ";
  out.reserve(out.size() + text.size());
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative, pass the test below 0x20 and be
    // escaped, which would break UTF-8 text.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      // The high four bits give the first digit and the low four the second: 0x1b becomes 1 and b,
      // written as \x1b.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Goes straight to err_ and not through Log: write() calls this with mutex_ held, and a line
// coming back into write() would lock it a second time.
void LogSink::say(const std::string& message) {
  const std::string line = "kestrel: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), err_);
  std::fflush(err_);
}

void LogSink::open(const fs::path& dataDir) {
  path_ = dataDir / kFileName;
  const auto fail = [&](const std::string& why) {
    say("cannot write the log file " + path_.string() + ": " + why + "; the log goes to standard error only");
  };
  std::error_code ec;
  if (!fs::is_directory(dataDir, ec)) {
    if (fs::exists(dataDir, ec)) return fail(dataDir.string() + " is not a folder");
    fs::create_directories(dataDir, ec);
    if (ec) return fail("cannot create the data folder (" + ec.message() + ")");
  }

  // Keep the previous run's log. Only a regular file is moved: a FIFO, a link
  // or a folder in its place is not ours.
  bool append = false;
  struct stat st;
  // lstat looks at the name itself, so a symbolic link is seen as a link and refused rather than
  // followed.
  if (::lstat(path_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    fs::path previous = path_;
    previous += kPreviousSuffix;
    // rename replaces an earlier file of that name, so one previous log is kept at most.
    if (::rename(path_.c_str(), previous.c_str()) != 0) {
      // Adding to the old file loses nothing; truncating it would.
      say("cannot keep the previous log as " + previous.string() + " (" + errnoText(errno) +
          "); adding to it instead");
      append = true;
    }
  } else if (errno != ENOENT) {
    // ENOENT just means there is no earlier log; any other error ends the attempt.
    return fail(errnoText(errno));
  }

  // O_NOFOLLOW and O_NONBLOCK: something swapped in since the check must
  // neither redirect the log nor block the game (a FIFO with no reader).
  const int flags =
      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? 0 : O_TRUNC);
  const int fd = ::open(path_.c_str(), flags, 0644);
  if (fd < 0) return fail(errno == ELOOP ? "it is a symbolic link" : errnoText(errno));
  // Checks the descriptor actually opened, since the name may have changed hands after lstat.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("it is not a regular file");
  }
  fd_ = fd;
}

void LogSink::write(LogLevel level, std::string_view text) {
  if (held_) return;
  std::string line = format(level, text);
  line += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ >= 0) {
    std::string error;
    if (!writeFully(fd_, line, error) && !writeFailed_) {
      writeFailed_ = true;
      say("cannot write to the log file " + path_.string() + ": " + error);
    }
  }
  if (level == LogLevel::Error || verbose_) {
    line.insert(0, "kestrel: ");
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
  }
}

}  // namespace kestrel::app
