/*
 * Checks that named pictures decode to the size their catalog entry states, and that loadRgbaImage
 * names the file and the fault when it cannot load one. The first test switches the global content
 * folder and catalog to the real content and back again; the second makes its own bad files in a
 * temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/gl/ui_image.h"
#include "platform/ui/picture.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

TEST(PictureFiles, EachListedFileExistsWithTheListedSize) {
  const std::filesystem::path saved = Content::dir();
  Content::setDir(KESTREL_CONTENT_DIR);
  // The catalog has to follow the folder change, or the names would be looked up in the previous
  // one. The log capture starts after this, so it counts only what the loads report.
  Picture::reloadCatalog();
  LogCapture log;
  for (const char* name : {"HealthBar", "arrowdown", "aim1", "aim2", "lockon", "locked"}) {
    SCOPED_TRACE(name);
    std::shared_ptr<const Picture> p = Picture::load(name);
    ASSERT_NE(p, nullptr);
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(loadRgbaImage(p->path, image, error)) << error;
    EXPECT_EQ(image.width, p->width);
    EXPECT_EQ(image.height, p->height);
    // Drawn shapes on transparency: some pixels opaque, some clear.
    int opaque = 0, clear = 0;
    // Starts at byte 3 and steps by 4 to visit just the alpha of each RGBA pixel.
    for (std::size_t k = 3; k < image.pixels.size(); k += 4)
      opaque += image.pixels[k] == 255, clear += image.pixels[k] == 0;
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
  }
  EXPECT_EQ(log.errors(), 0);
  Content::setDir(saved);
  Picture::reloadCatalog();
}

// A PNG signature and header chunk claiming the given size (the CRC is not checked).
std::string pngHeader(uint32_t w, uint32_t h) {
  // The length is given because the literal contains zero bytes, where a plain C string would end.
  // It is 8 bytes of signature, 4 of chunk length (13) and 4 of chunk type.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG stores sizes high byte first: 10000 becomes 00 00 27 10.
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  // 8 bits per channel, RGBA, and three zero bytes for compression, filter and interlace. With
  // width and height this makes up the 13 bytes of the chunk.
  s += std::string("\x08\x06\0\0\0", 5);
  return s + std::string(4, '\0');
}

TEST(PictureFiles, UnreadableFilesAreNamedInTheError) {
  TempDir dir;
  writeFile(dir / "junk.png", "not a picture");
  // The file is only 33 bytes long, so the size limit has to be applied to what the header claims.
  writeFile(dir / "bomb.png", pngHeader(10000, 10000));
  writeFile(dir / "cut.png", pngHeader(16, 16));  // no image data after the header
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  const struct {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {
      {dir / "gone.png", " does not exist"},
      {dir.path(), " is a folder, not a regular file"},
      {dir / "pipe.png", " is a FIFO, not a regular file"},
      {dir / "junk.png", ": unknown image type"},
      {dir / "bomb.png", ": 10000x10000 pixels is more than 8192 on a side"},
      {dir / "cut.png", ": "},
  };
  for (const auto& c : cases) {
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(loadRgbaImage(c.path, image, error));
    // rfind from position 0 can match only at the very start, so this is a prefix check. For
    // cut.png it leaves the decoder's own wording open.
    EXPECT_EQ(error.rfind(c.path.string() + c.reason, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace kestrel::test
