/*
 * Drives a LogSink built on a scratch folder: lines go in through the static Log calls, and the
 * tests read back kestrel.log and a memory stream that stands in for standard error. The sink
 * hears lines from its construction to its destruction, so many tests close it in an inner block
 * before they judge the result. The stream is declared before the sink because the sink writes to
 * it for as long as it lives. Tests of a log that cannot be opened check that lines still reach
 * the stream.
 */
#include "log_sink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Standard error for a sink under test: everything it writes, as text.
class ErrStream {
 public:
  // The stream keeps the addresses of buffer_ and size_, so both are declared before file_: their
  // initialisers have then run by the time open_memstream gets them, and cannot reset them
  // afterwards.
  ErrStream() : file_(open_memstream(&buffer_, &size_)) {}
  // Closing comes first because it still writes to the buffer and may move it; the buffer itself
  // belongs to the caller and needs its own free.
  ~ErrStream() {
    std::fclose(file_);
    std::free(buffer_);
  }
  // A copy would close the stream and free the buffer twice.
  ErrStream(const ErrStream&) = delete;
  ErrStream& operator=(const ErrStream&) = delete;
  std::FILE* file() { return file_; }
  std::string text() {
    // The buffer pointer and size are only valid after a flush, and only until the next write, so
    // the text is returned as a copy. This also lets a test read while the sink is still open.
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// Counts matches that do not overlap, as each search resumes after the last match: "aa" occurs
// twice in "aaaa". The part must not be empty, or the search would never advance.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Every name in the folder with its bytes (regular files only, links not followed).
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.listing()) {
    // The type is checked before reading because opening a FIFO that has no writer would block the
    // test.
    const bool regular = fs::is_regular_file(fs::symlink_status(dir / name));
    out[name] = regular ? readFile(dir / name).value_or("?") : "(not a file)";
  }
  return out;
}

// The file gets the same three lines in both modes; only standard error differs, where each line
// also carries the "kestrel: " prefix.
TEST(LogSink, EveryLineGoesToTheFileAndErrorsOrWithVerboseEveryLineToStandardError) {
  struct Case {
    bool verbose;
    const char* expectedErr;
  };
  const Case cases[] = {
      {false, "kestrel: error: the second\n"},
      {true, "kestrel: info: the first\nkestrel: error: the second\nkestrel: info: the third\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verbose ? "verbose" : "quiet");
    TempDir dir;
    ErrStream err;
    {
      LogSink sink(dir.path(), c.verbose, err.file());
      ASSERT_TRUE(sink.fileOpen()) << err.text();
      EXPECT_EQ(sink.filePath(), dir / "kestrel.log");
      Log::normal("the first");
      Log::error("the second");
      Log::normal("the third");
    }
    EXPECT_EQ(readFile(dir / "kestrel.log"), "info: the first\nerror: the second\ninfo: the third\n");
    EXPECT_EQ(err.text(), c.expectedErr);
  }
}

// Both reads happen while the sink is still alive, so a flush in its destructor cannot make this
// pass.
TEST(LogSink, LinesAreInTheFileAsSoonAsTheyAreWritten) {
  TempDir dir;
  ErrStream err;
  LogSink sink(dir.path(), false, err.file());
  Log::normal("before a crash");
  // Nothing held back in a buffer: a crash now would still leave the line.
  EXPECT_EQ(readFile(dir / "kestrel.log"), "info: before a crash\n");
  Log::error("and the last one");
  EXPECT_EQ(readFile(dir / "kestrel.log"), "info: before a crash\nerror: and the last one\n");
}

// Each pass destroys its sink before the next one opens, as separate runs would. After the third,
// the second run's line has moved to kestrel.log.1 and the first run's is gone; the listing shows
// that no further copy piles up.
TEST(LogSink, ThePreviousRunIsKeptAsDotOneAndTheOneBeforeIsDropped) {
  TempDir dir;
  ErrStream err;
  for (const char* run : {"first run", "second run", "third run"}) {
    LogSink sink(dir.path(), false, err.file());
    Log::normal(run);
  }
  EXPECT_EQ(readFile(dir / "kestrel.log"), "info: third run\n");
  EXPECT_EQ(readFile(dir / "kestrel.log.1"), "info: second run\n");
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"kestrel.log", "kestrel.log.1"}));
  EXPECT_EQ(err.text(), "");
}

TEST(LogSink, AMissingDataFolderIsMade) {
  TempDir dir;
  ErrStream err;
  LogSink sink(dir / "not" / "yet", false, err.file());
  EXPECT_TRUE(sink.fileOpen()) << err.text();
  Log::normal("here");
  EXPECT_EQ(readFile(dir / "not" / "yet" / "kestrel.log"), "info: here\n");
}

// When the rename fails the old log must not be truncated, so the sink appends and says why once.
TEST(LogSink, WhenThePreviousLogCannotBeKeptTheNewLinesAreAddedToIt) {
  TempDir dir;
  writeFile(dir / "kestrel.log", "info: last time\n");
  fs::create_directory(dir / "kestrel.log.1");  // a folder cannot be renamed over
  ErrStream err;
  {
    LogSink sink(dir.path(), false, err.file());
    EXPECT_TRUE(sink.fileOpen());
    Log::normal("this time");
  }
  EXPECT_EQ(readFile(dir / "kestrel.log"), "info: last time\ninfo: this time\n");
  EXPECT_EQ(occurrences(err.text(), "cannot keep the previous log"), 1) << err.text();
}

// Places where the file cannot (or must not) be opened: said once on
// standard error, nothing there touched, and the game's lines still reach
// the terminal.
TEST(LogSink, AFileThatCannotBeOpenedIsSaidOnceAndTheRunGoesOn) {
  struct Case {
    const char* name;
    std::function<fs::path(const TempDir&)> setUp;  // returns the data folder
    const char* reason;
  };
  const Case cases[] = {
      {"data folder is a file",
       [](const TempDir& d) {
         writeFile(d / "data", "not a folder");
         return d / "data";
       },
       "is not a folder"},
      {"data folder cannot be made",
       [](const TempDir& d) {
         // A regular file stands where a parent folder is needed, so creating the folder must
         // fail.
         writeFile(d / "file", "x");
         return d / "file" / "data";
       },
       "cannot create the data folder"},
      {"log is a folder",
       [](const TempDir& d) {
         fs::create_directory(d / "kestrel.log");
         return d.path();
       },
       "not a regular file"},
      {"log is a FIFO",
       [](const TempDir& d) {
         // Opening a FIFO for writing with no reader would block the game.
         EXPECT_EQ(mkfifo((d / "kestrel.log").c_str(), 0644), 0);
         return d.path();
       },
       "not a regular file"},
      {"log is a symbolic link",
       [](const TempDir& d) {
         writeFile(d / "elsewhere", "someone else's\n");
         fs::create_symlink(d / "elsewhere", d / "kestrel.log");
         return d.path();
       },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path data = c.setUp(dir);
    // Taken after setUp, so the obstacles it placed count as part of the untouched state.
    const auto before = snapshot(dir);
    ErrStream err;
    {
      LogSink sink(data, false, err.file());
      EXPECT_FALSE(sink.fileOpen());
      // Three errors tell the two rules apart: the complaint about the file appears once, the
      // game's own line each time.
      for (int i = 0; i < 3; ++i) Log::error("still said");
      Log::normal("quiet");
    }
    const std::string text = err.text();
    EXPECT_EQ(occurrences(text, "kestrel: cannot write the log file " + (data / "kestrel.log").string()), 1)
        << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(occurrences(text, "kestrel: error: still said\n"), 3) << text;
    EXPECT_EQ(text.find("quiet"), std::string::npos);
    EXPECT_EQ(snapshot(dir), before);  // nothing moved, made or written through a link
  }
}

TEST(LogSink, AReadOnlyFolderIsSaidOnce) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  fs::create_directory(dir / "data");
  // Listing and entering the folder still work; only creating a file in it fails.
  fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec);
  ErrStream err;
  {
    LogSink sink(dir / "data", false, err.file());
    EXPECT_FALSE(sink.fileOpen());
    Log::error("one");
  }
  // Given back only after the sink is gone, so its whole life passes without write permission.
  fs::permissions(dir / "data", fs::perms::owner_all);
  EXPECT_EQ(occurrences(err.text(), "cannot write the log file"), 1) << err.text();
  EXPECT_NE(err.text().find("kestrel: error: one\n"), std::string::npos);
}

TEST(LogSink, ALineStaysOneLineAndOtherBytesPassAsTheyAre) {
  struct Case {
    // A std::string and not a char pointer, because one case holds a NUL byte; its length of 22 is
    // given by hand so the text does not end there.
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"two\nlines\r\n", "two\\nlines\\r\\n"},
      {std::string("nul \0 and escape \x1b[31m", 22), "nul \\x00 and escape \\x1b[31m"},
      {"tab\tkept, del \x7f", "tab\tkept, del \\x7f"},
      {"broken \xff\xfe utf-8 \xc3", "broken \xff\xfe utf-8 \xc3"},
      {"caf\xc3\xa9 stays", "caf\xc3\xa9 stays"},
  };
  // Control bytes are escaped, by name for line breaks and in hex for others such as NUL and 0x7f.
  // Tabs and bytes from 0x80 up pass unchanged, even where they are not valid UTF-8.
  for (const Case& c : cases) {
    EXPECT_EQ(LogSink::format(LogLevel::Error, c.text), "error: " + c.written) << c.written;
    EXPECT_EQ(LogSink::format(LogLevel::Normal, c.text), "info: " + c.written) << c.written;
  }
  TempDir dir;
  ErrStream err;
  {
    LogSink sink(dir.path(), false, err.file());
    Log::error("bad \xff byte\nand a break");
  }
  EXPECT_EQ(readFile(dir / "kestrel.log"), "error: bad \xff byte\\nand a break\n");
  EXPECT_EQ(err.text(), "kestrel: error: bad \xff byte\\nand a break\n");
}

// Verbose, so a sink still listening would write the line to both places. The file exists but is
// empty: opening the sink makes it before any line arrives.
TEST(LogSink, OnceRemovedItHearsNothing) {
  TempDir dir;
  ErrStream err;
  { LogSink sink(dir.path(), true, err.file()); }
  Log::error("after the sink");
  EXPECT_EQ(readFile(dir / "kestrel.log"), "");
  EXPECT_EQ(err.text(), "");
}

}  // namespace
}  // namespace kestrel::app
