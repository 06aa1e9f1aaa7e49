/*
 * Tests the two steps of loading a data file: reading its bytes under a size limit, and parsing
 * them as JSON. Both report failure through a return value and a message that reads as the end of
 * a sentence about the file. The tests fix the exact wording, the limits on each side, and what is
 * left in the output arguments after a failure.
 */
#include "platform/core/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/json_file.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

using test::TempDir;
using test::writeFile;

// The limit is 100 bytes and the big file has 101, just one over. A path that goes through a
// regular file, such as good/below, counts as missing and not as a failed read.
TEST(FileRead, ReadsOnlyRegularFilesWithinTheCap) {
  TempDir dir;
  writeFile(dir / "good", "hello");
  writeFile(dir / "big", std::string(101, 'x'));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");

  struct Case {
    std::filesystem::path file;
    FileReadResult result;
    const char* why;
  } cases[] = {
      {dir / "good", FileReadResult::Ok, ""},
      {dir / "missing", FileReadResult::Missing, "does not exist"},
      {dir / "good" / "below", FileReadResult::Missing, "does not exist"},
      {dir / "big", FileReadResult::TooLarge, "is too large (101 bytes; at most 100)"},
      // A FIFO must not block the reader waiting for a writer.
      {dir / "fifo", FileReadResult::NotRegular, "is a FIFO, not a regular file"},
      {dir / "folder", FileReadResult::NotRegular, "is a folder, not a regular file"},
      {"/dev/zero", FileReadResult::NotRegular, "is a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so the checks show that bytes is emptied on failure and that why is
    // emptied on success.
    std::string bytes = "stale", why;
    EXPECT_EQ(readRegularFile(c.file, 100, bytes, why), c.result) << c.file;
    EXPECT_EQ(why, c.why) << c.file;
    EXPECT_EQ(bytes, c.result == FileReadResult::Ok ? "hello" : "") << c.file;
  }
}

TEST(FileRead, UnreadableFileSaysWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempDir dir;
  writeFile(dir / "locked", "{}");
  ::chmod((dir / "locked").c_str(), 0);
  std::string bytes, why;
  EXPECT_EQ(readRegularFile(dir / "locked", 100, bytes, why), FileReadResult::Failed);
  EXPECT_EQ(why, "cannot be read (Permission denied)");
}

TEST(JsonFile, BadTextIsOneMessageWithItsPlace) {
  struct Case {
    std::string text;
    std::string why;
  } cases[] = {
      // No double holds it: the library reports this as a range error, not a parse error.
      {"{\n  \"fieldOfView\": 1e309\n}",
       "is not valid JSON (line 2, column 22: number overflow parsing '1e309')"},
      {"{\"a\": tru}",
       "is not valid JSON (line 1, column 10: syntax error while parsing value - invalid literal; "
       "last read: '\"a\": tru}')"},
      {"",
       "is not valid JSON (line 1, column 1: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal)"},
      {std::string(201, '[') + std::string(201, ']'), "nests deeper than 200 levels"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc = 7;
    std::string why;
    EXPECT_FALSE(parseJson(c.text, doc, why)) << c.text.substr(0, 40);
    // The column is that of the last character read: in the first case 1e309 takes up columns 18
    // to 22, and in the second the closing brace that breaks off tru is at 10.
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(doc, 7) << "a failed parse leaves the target alone";
  }
  nlohmann::json doc;
  std::string why;
  // Exactly 200 levels pass, while the 201 in the last case above are refused.
  ASSERT_TRUE(parseJson(std::string(200, '[') + std::string(200, ']'), doc, why)) << why;
  ASSERT_TRUE(parseJson("{\"a\": [1, 2.5, \"x\"]}", doc, why)) << why;
  EXPECT_EQ(doc["a"][1], 2.5);
}

}  // namespace
}  // namespace kestrel
