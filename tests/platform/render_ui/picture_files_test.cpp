#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/gl/ui_image.h"
#include "platform/ui/picture.h"

namespace kestrel::test {
namespace {

TEST(PictureFiles, EachListedFileExistsWithTheListedSize) {
  const std::filesystem::path saved = Content::dir();
  Content::setDir(KESTREL_CONTENT_DIR);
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
    for (std::size_t k = 3; k < image.pixels.size(); k += 4)
      opaque += image.pixels[k] == 255, clear += image.pixels[k] == 0;
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
  }
  EXPECT_EQ(log.errors(), 0);
  Content::setDir(saved);
  Picture::reloadCatalog();
}

TEST(PictureFiles, UnreadableFilesAreNamedInTheError) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestrel_picture_files_test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "junk.png") << "not a picture";
  const struct {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {
      {dir / "gone.png", "no such file"}, {dir, "no such file"}, {dir / "junk.png", "unknown image type"}};
  for (const auto& c : cases) {
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(loadRgbaImage(c.path, image, error));
    EXPECT_EQ(error, c.path.string() + ": " + c.reason);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrel::test
