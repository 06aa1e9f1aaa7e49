/*
 * Tests Font against the real default font file and against broken copies of it. The first tests
 * check metrics, glyph quads and the atlas, with inkOf counting the covered pixels behind a quad.
 * The DamagedFont tests parse the table directory of the real file to aim their damage, write the
 * result to a temporary folder and compare the message from Font::load. The last test covers how
 * the configured path is resolved; it changes the global content folder and settings, and so has
 * to put them back.
 */
#include "platform/render/gl/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

// The Debian font the game ships with; these tests need the real file.
std::unique_ptr<Font> loadDejaVu() {
  std::string error;
  std::unique_ptr<Font> font = Font::load(Font::kDefaultPath, error);
  // ASSERT_TRUE needs a function that returns void, so a failure is only recorded here and the
  // null pointer is returned. Callers have to assert on it before using the font.
  EXPECT_TRUE(font) << error;
  return font;
}

// Pixels of the glyph's atlas area with more than half coverage.
int inkOf(const Font& font, const GlyphQuad& q) {
  // Texture coordinates are fractions of the atlas size. The casts cut down to whole pixels, so an
  // edge can be off by one, which the loose ink limits in the tests allow for.
  const int ax0 = static_cast<int>(q.u0 * font.atlasWidth()),
            ax1 = static_cast<int>(q.u1 * font.atlasWidth());
  const int ay0 = static_cast<int>(q.v0 * font.atlasHeight()),
            ay1 = static_cast<int>(q.v1 * font.atlasHeight());
  int ink = 0;
  // The atlas holds one coverage byte per pixel, row after row; the comparison adds 1 or 0.
  for (int y = ay0; y < ay1; ++y)
    for (int x = ax0; x < ax1; ++x)
      ink += font.atlas()[static_cast<std::size_t>(y) * font.atlasWidth() + x] > 128;
  return ink;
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
  // The pen stands at x 100 on a baseline at y 50. y grows downwards, so the top of the P lies
  // below 50 in value and a descender ends above it.
  ASSERT_TRUE(font->glyphQuad(U'P', 20, 100, 50, q));
  EXPECT_GE(q.x0, 100);
  EXPECT_LT(q.x1, 100 + font->advance(U'P', 20) + 1);
  EXPECT_LT(q.y0, 50) << "capitals stand on the baseline";
  EXPECT_NEAR(q.y1, 50, 1);
  EXPECT_NEAR(q.y1 - q.y0, font->ascent(20) * 0.75f, 20 * 0.15f) << "cap height about 3/4 of the ascent";
  EXPECT_GT(inkOf(*font, q), 20) << "the glyph's atlas area has ink";

  GlyphQuad g;
  ASSERT_TRUE(font->glyphQuad(U'g', 20, 100, 50, g));
  EXPECT_GT(g.y1, 52) << "a descender goes below the baseline";
  GlyphQuad e;
  ASSERT_TRUE(font->glyphQuad(U'\u00e9', 20, 100, 50, e)) << "Latin-1 is baked too";
  EXPECT_GT(inkOf(*font, e), 10);
  GlyphQuad smiley, question;
  ASSERT_TRUE(font->glyphQuad(U'\x263A', 20, 100, 50, smiley));
  ASSERT_TRUE(font->glyphQuad(U'?', 20, 100, 50, question));
  // The same atlas corner shows that the missing character resolved to the glyph of '?' itself,
  // not just to one of equal width.
  EXPECT_EQ(smiley.u0, question.u0);
  EXPECT_EQ(smiley.v0, question.v0);
}

// Every baked glyph has its own atlas area: no two overlap and none leaves the atlas.
TEST(Font, BakedGlyphsHaveSeparateAtlasAreas) {
  std::unique_ptr<Font> font = loadDejaVu();
  ASSERT_TRUE(font);
  // For each atlas pixel, the number of the glyph that claimed it. 0 means free, so the ids start
  // at 1.
  std::vector<std::uint16_t> owner(font->atlas().size(), 0);
  std::uint16_t id = 0;
  for (float size : Font::kBakedSizes) {
    for (char32_t c : {U'A', U'g', U'W', U'\u00c5', U'@'}) {
      ++id;
      GlyphQuad q;
      ASSERT_TRUE(font->glyphQuad(c, size, 0, 0, q));
      EXPECT_NEAR(q.x1 - q.x0, (q.u1 - q.u0) * font->atlasWidth(), 1e-3) << "baked sizes draw 1:1";
      // Rounded rather than cut: a coordinate times the atlas size may come out as 36.99999
      // instead of 37, and cutting it would move the area by one pixel and report an overlap that
      // is not there.
      const int x0 = static_cast<int>(std::lround(q.u0 * font->atlasWidth())),
                x1 = static_cast<int>(std::lround(q.u1 * font->atlasWidth())),
                y0 = static_cast<int>(std::lround(q.v0 * font->atlasHeight())),
                y1 = static_cast<int>(std::lround(q.v1 * font->atlasHeight()));
      // Fatal, because the loops below use these bounds to index owner.
      ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= font->atlasWidth() && y1 <= font->atlasHeight());
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          std::uint16_t& o = owner[static_cast<std::size_t>(y) * font->atlasWidth() + x];
          EXPECT_EQ(o, 0) << "size " << size << " glyph U+" << std::hex << static_cast<unsigned>(c);
          o = id;
        }
    }
  }
}

// The real font's table directory, so damage can be aimed at one table.
struct Table {
  // record is where the table's entry in the directory starts and offset where its contents start,
  // both counted in bytes from the start of the file; length is the size of the contents.
  std::size_t record, offset, length;
};

// Font files store numbers with the high byte first. Going through unsigned char keeps bytes of
// 0x80 and above from being sign-extended into the higher bits. Four bytes must be present from at
// on.
std::uint32_t be32(const std::string& d, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

std::map<std::string, Table> tablesOf(const std::string& font) {
  std::map<std::string, Table> tables;
  // The table count is a 16-bit number at byte 4. Four bytes are read and the lower half, which
  // belongs to the next field, is shifted out.
  const std::size_t count = be32(font, 4) >> 16;
  for (std::size_t i = 0; i < count; ++i) {
    // The directory follows a 12-byte header with 16 bytes per table: the tag, a checksum, the
    // offset at +8 and the length at +12. The third entry thus starts at 12 + 32 = 44.
    const std::size_t record = 12 + 16 * i;
    tables[font.substr(record, 4)] = {record, be32(font, record + 8), be32(font, record + 12)};
  }
  return tables;
}

std::string randomBytes(std::size_t n, unsigned seed) {
  // The standard fixes the sequence of mt19937 for a given seed, so the garbage is the same on
  // every run and a failure can be repeated.
  std::mt19937 rng(seed);
  std::string bytes(n, '\0');
  for (char& b : bytes) b = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Holds the bytes of the intact font and its table directory. Tests damage a copy of real_, never
// real_ itself, so all cases start from the same good file.
class DamagedFont : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<std::string> bytes = readFile(Font::kDefaultPath);
    ASSERT_TRUE(bytes) << Font::kDefaultPath;
    real_ = *bytes;
    tables_ = tablesOf(real_);
    // The tests look these tables up with at(), which would throw; checking here names the missing
    // one instead.
    for (const char* t : {"glyf", "hhea", "hmtx", "head"}) ASSERT_TRUE(tables_.count(t)) << t;
  }
  // The real font with one table's contents replaced by `fill(length)`.
  std::string withTable(const std::string& table, const std::function<std::string(std::size_t)>& fill) const {
    const Table& t = tables_.at(table);
    std::string font = real_;
    // fill has to return exactly as many bytes as it is asked for. Otherwise the tables behind
    // this one would move away from the offsets in the directory, and more than one table would be
    // damaged.
    font.replace(t.offset, t.length, fill(t.length));
    return font;
  }

  TempDir dir_{"kestrel-font"};
  std::string real_;
  std::map<std::string, Table> tables_;
};

// Whatever is wrong with the file, loading gives no font and one message
// naming the file and the fault, and never crashes or blocks.
TEST_F(DamagedFont, EachGivesNoFontAndSaysWhatIsWrong) {
  const auto zeros = [](std::size_t n) { return std::string(n, '\0'); };
  const auto garbage = [](std::size_t n) { return randomBytes(n, 7); };
  const std::size_t glyf = tables_.at("glyf").offset, glyfLength = tables_.at("glyf").length;
  std::string longGlyf = real_;  // the directory says glyf runs past the end of the file
  // The length is the last of the four fields in a directory entry.
  const std::size_t lengthField = tables_.at("glyf").record + 12;
  // One byte more than the file has left from the start of glyf. In a file of 1000 bytes with glyf
  // at 600, that is 401 where 400 would still fit.
  const auto tooLong = static_cast<std::uint32_t>(real_.size() - glyf + 1);
  // Written high byte first, with shifts of 24, 16, 8 and 0, to match be32.
  for (int i = 0; i < 4; ++i) longGlyf[lengthField + i] = static_cast<char>(tooLong >> (24 - 8 * i));
  std::string noAscent = real_;
  // Bytes 4 and 5 of hhea are the 16-bit ascender; the rest of the table stays intact.
  noAscent[tables_.at("hhea").offset + 4] = noAscent[tables_.at("hhea").offset + 5] = '\0';

  // An empty why accepts whatever fault is reported. The cuts follow from the directory layout: 12
  // + 16 * 3 + 5 = 65 bytes end inside the fourth entry, which spans bytes 60 to 75.
  const struct Case {
    const char* name;
    std::string bytes;
    std::string why;  // what follows "font <file>: "
  } cases[] = {
      {"empty", "", "is empty"},
      {"three bytes", real_.substr(0, 3), "is not a TrueType or OpenType font (3 bytes)"},
      {"random bytes", randomBytes(4096, 1), "is not a TrueType or OpenType font"},
      {"text", "hello", "is not a TrueType or OpenType font"},
      {"cut inside the header", real_.substr(0, 8), "ends before its table directory"},
      {"cut inside the table directory", real_.substr(0, 12 + 16 * 3 + 5), "ends inside its table directory"},
      {"cut after the table directory", real_.substr(0, 12 + 16 * tables_.size() + 4), "is cut short: table"},
      {"cut inside glyph data", real_.substr(0, glyf + glyfLength / 2), "is cut short: table"},
      {"cut near the end", real_.substr(0, real_.size() - 100), "is cut short: table"},
      {"glyf length past the end", longGlyf, "is cut short: table 'glyf'"},
      {"header and directory, then garbage",
       real_.substr(0, 12 + 16 * tables_.size()) + randomBytes(real_.size() - 12 - 16 * tables_.size(), 3),
       ""},
      {"garbage head table", withTable("head", garbage), "is not a usable font (FreeType: "},
      {"garbage glyph outlines", withTable("glyf", garbage), "has a damaged glyph"},
      {"zeroed glyph outlines", withTable("glyf", zeros), "has no glyph with any ink"},
      {"garbage advance widths", withTable("hmtx", garbage), "has a damaged glyph"},
      {"zeroed advance widths", withTable("hmtx", zeros), "has no advance widths (every glyph is 0 px wide)"},
      {"ascender 0", noAscent, "has damaged line metrics (ascender 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir_ / "damaged.ttf";
    writeFile(file, c.bytes);
    std::string error;
    EXPECT_EQ(Font::load(file, error), nullptr);
    const std::string prefix = "font " + file.string() + ": ";
    // Only the start of the message is compared, so why can leave out details that follow, such as
    // table names or sizes. substr copes with an error shorter than that.
    EXPECT_EQ(error.substr(0, prefix.size() + c.why.size()), prefix + c.why) << error;
    // Needed for the case with an empty why, where the line above would be content with the bare
    // prefix.
    EXPECT_GT(error.size(), prefix.size()) << "says what is wrong";
  }
}

TEST_F(DamagedFont, TheIntactCopyLoadsSoTheDamageIsWhatFails) {
  // Goes through the same write and load as the damaged files, which rules out the copying itself
  // as the cause of their failures.
  writeFile(dir_ / "copy.ttf", real_);
  std::string error;
  std::unique_ptr<Font> font = Font::load(dir_ / "copy.ttf", error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(error, "");
  GlyphQuad q;
  ASSERT_TRUE(font->glyphQuad(U'K', 32, 0, 0, q));
  EXPECT_GT(inkOf(*font, q), 50);
}

TEST_F(DamagedFont, WhatIsNoRegularFileIsRefusedWithoutReading) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.ttf").c_str(), 0600), 0);  // reading it would wait for a writer
  std::filesystem::create_directory(dir_ / "folder.ttf");
  // /dev/zero never ends, so a loader that read first and looked at the file type later would hang
  // on it, just as on the pipe.
  const struct {
    std::filesystem::path file;
    const char* why;
  } cases[] = {
      {dir_ / "missing.ttf", "does not exist"},
      {dir_ / "pipe.ttf", "is a FIFO, not a regular file"},
      {dir_ / "folder.ttf", "is a folder, not a regular file"},
      {"/dev/zero", "is a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::string error;
    EXPECT_EQ(Font::load(c.file, error), nullptr);
    // Compared as a whole, since nothing variable follows the reason here.
    EXPECT_EQ(error, "font " + c.file.string() + ": " + c.why);
  }
}

TEST(Font, PathFromTheSettingElseTheDebianFont) {
  const std::filesystem::path saved = Content::dir();
  LogCapture log;  // this content folder has no settings file
  Content::setDir("some/content");
  // Has to come after setDir, so that the settings belong to the new folder and no font set
  // earlier is left over.
  Settings::reload();
  EXPECT_EQ(Font::configuredPath(), Font::kDefaultPath);
  // A relative path is taken from the content folder; the absolute one further down is used as it
  // stands.
  Settings::set("ui.font", "fonts/Title.ttf");
  EXPECT_EQ(Font::configuredPath(), std::filesystem::path("some/content/fonts/Title.ttf"));
  Settings::set("ui.font", "/opt/fonts/Other.ttf");
  EXPECT_EQ(Font::configuredPath(), std::filesystem::path("/opt/fonts/Other.ttf"));
  // The folder goes back first, because the reload reads the settings that belong to the current
  // one. It also drops the font set above, which later tests would otherwise see.
  Content::setDir(saved);
  Settings::reload();
}

}  // namespace
}  // namespace kestrel::test
