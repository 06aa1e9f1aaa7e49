#include "platform/render/gl/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"

namespace kestrel::test {
namespace {

// The Debian font the game ships with; these tests need the real file.
std::unique_ptr<Font> loadDejaVu() {
  std::string error;
  std::unique_ptr<Font> font = Font::load(Font::kDefaultPath, error);
  EXPECT_TRUE(font) << error;
  return font;
}

TEST(Font, MeasuresAndPlacesGlyphsOfTheRealFont) {
  std::unique_ptr<Font> font = loadDejaVu();
  ASSERT_TRUE(font);
  EXPECT_GT(font->advance(U'W', 20), font->advance(U'i', 20)) << "a proportional font";
  for (float size : {14.0f, 20.0f, 40.0f}) {
    SCOPED_TRACE(size);
    EXPECT_GT(font->ascent(size), size * 0.6f);
    EXPECT_LT(font->ascent(size), size);
    EXPECT_GT(font->lineHeight(size), size);
    EXPECT_LT(font->lineHeight(size), size * 1.4f);
  }
  // Sizes between the baked ones scale: double the size, about double the width.
  const float small = measureLine(*font, "PLAY", 15), large = measureLine(*font, "PLAY", 30);
  EXPECT_NEAR(large / small, 2.0f, 0.1f);
  EXPECT_FLOAT_EQ(font->advance(U'\x263A', 20), font->advance(U'?', 20))
      << "glyphs the atlas lacks draw as '?'";

  GlyphQuad q;
  EXPECT_FALSE(font->glyphQuad(U' ', 20, 0, 0, q)) << "a space has no ink";
  ASSERT_TRUE(font->glyphQuad(U'P', 20, 100, 50, q));
  EXPECT_GE(q.x0, 100);
  EXPECT_LT(q.x1, 100 + font->advance(U'P', 20) + 1);
  EXPECT_LT(q.y0, 50) << "capitals stand on the baseline";
  EXPECT_NEAR(q.y1, 50, 1);
  EXPECT_NEAR(q.y1 - q.y0, font->ascent(20) * 0.75f, 20 * 0.15f) << "cap height about 3/4 of the ascent";
  // The glyph's atlas area has ink.
  const int ax0 = static_cast<int>(q.u0 * font->atlasWidth()),
            ax1 = static_cast<int>(q.u1 * font->atlasWidth());
  const int ay0 = static_cast<int>(q.v0 * font->atlasHeight()),
            ay1 = static_cast<int>(q.v1 * font->atlasHeight());
  int ink = 0;
  for (int y = ay0; y < ay1; ++y)
    for (int x = ax0; x < ax1; ++x)
      ink += font->atlas()[static_cast<std::size_t>(y) * font->atlasWidth() + x] > 128;
  EXPECT_GT(ink, 20);
}

TEST(Font, BadFilesAreNamedInTheError) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestrel_font_test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "notafont.ttf") << "hello";
  const struct {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {
      {dir / "missing.ttf", "cannot open the file"},
      {dir / "notafont.ttf", "not a TrueType font"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Font::load(c.path, error), nullptr);
    EXPECT_EQ(error, "font " + c.path.string() + ": " + c.reason);
  }
  std::filesystem::remove_all(dir);
}

TEST(Font, PathFromTheSettingElseTheDebianFont) {
  const std::filesystem::path saved = Content::dir();
  LogCapture log;  // this content folder has no settings file
  Content::setDir("some/content");
  Settings::reload();
  EXPECT_EQ(Font::configuredPath(), Font::kDefaultPath);
  Settings::set("ui.font", "fonts/Title.ttf");
  EXPECT_EQ(Font::configuredPath(), std::filesystem::path("some/content/fonts/Title.ttf"));
  Settings::set("ui.font", "/opt/fonts/Other.ttf");
  EXPECT_EQ(Font::configuredPath(), std::filesystem::path("/opt/fonts/Other.ttf"));
  Content::setDir(saved);
  Settings::reload();
}

}  // namespace
}  // namespace kestrel::test
