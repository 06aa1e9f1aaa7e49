/*
 * Checks how pictures are looked up by name in the catalogue, pictures/pictures.json, under the
 * current content folder. A test points Content at a folder, loads names, and then checks both the
 * pictures and the errors logged. The catalogue is read once and its pictures are shared, so
 * faults are reported once however many loads follow. Each test therefore starts with a reload,
 * and the content folder is put back afterwards.
 */
#include "platform/ui/picture.h"

#include <gtest/gtest.h>

#include "platform/core/asset.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

const std::filesystem::path kData = std::filesystem::path(KESTREL_TEST_DIR) / "platform/ui/data";

class PictureTest : public ::testing::Test {
 protected:
  // Without this, pictures or errors from a catalogue read by an earlier test could decide the
  // outcome of this one.
  PictureTest() { Picture::reloadCatalog(); }
  ~PictureTest() override { Content::setDir(saved_); }
  LogCapture log;

 private:
  // Initialised before the test body can call setDir, so it holds the folder that was in use
  // before the test.
  std::filesystem::path saved_ = Content::dir();
};

TEST_F(PictureTest, LoadsListedPicturesByName) {
  Content::setDir(kData / "good");
  std::shared_ptr<const Picture> bar = Picture::load("HealthBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->name, "HealthBar");
  EXPECT_EQ(bar->width, 64);
  EXPECT_EQ(bar->height, 8);
  EXPECT_EQ(bar->file, "HealthBar.png");
  EXPECT_EQ(bar->path, kData / "good/pictures/HealthBar.png") << "no image file needed to list it";
  // Compares the pointers, not the contents: the second load must return the very same object.
  EXPECT_EQ(Picture::load("HealthBar"), bar) << "one shared picture per name";
  EXPECT_EQ(Picture::load("radar/marker")->height, 12);
  EXPECT_TRUE(Asset<Picture>::load("HealthBar"));

  EXPECT_EQ(Picture::load("healthbar"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(Picture::load("arrowdown"), nullptr);
  EXPECT_FALSE(Asset<Picture>::load(""));
  // Unknown names, wrong case and the empty name are quiet misses; it is left to the caller to
  // notice the null.
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(PictureTest, BadEntriesAreNamedOnceAndTheRestStillLoad) {
  Content::setDir(kData / "broken");
  EXPECT_NE(Picture::load("ok"), nullptr);
  const std::string file = (kData / "broken/pictures/pictures.json").string() + ": picture ";
  // Each row is a picture name and the reason its message must give; the loop adds the file path
  // in front and the ending.
  const char* const bad[][2] = {
      {"zeroWide", "width must be a whole number of pixels from 1 to 65536, not 0"},
      {"halfTall", "height must be a whole number of pixels from 1 to 65536, not 2.5"},
      {"noFile", "needs a file name"},
      {"noHeight", "has no height"},
      {"notAnObject", "must be an object {file, width, height}, not 12"},
  };
  for (const auto& [name, why] : bad) {
    EXPECT_EQ(Picture::load(name), nullptr) << name;
    EXPECT_EQ(log.count(file + "\"" + name + "\" " + why + "; it is left out"), 1) << name;
  }
  // Six names were loaded and five entries are bad, so the count shows one error per bad entry.
  EXPECT_EQ(log.errors(), 5) << "read once, not per load";
}

TEST_F(PictureTest, MissingCatalogIsOneErrorAndKnowsNothing) {
  Content::setDir(kData / "empty");
  EXPECT_EQ(Picture::load("HealthBar"), nullptr);
  EXPECT_EQ(Picture::load("aim1"), nullptr);
  // Two loads failed, but the missing file is reported just once.
  EXPECT_EQ(log.errors(), 1);
  EXPECT_EQ(
      log.count((kData / "empty/pictures/pictures.json").string() + " does not exist; no pictures are known"),
      1);
}

TEST_F(PictureTest, CatalogThatIsAFolderIsRefused) {
  TempDir dir;
  // Makes a folder with the catalogue's own name, so a check that the path merely exists would
  // pass.
  std::filesystem::create_directories(dir / "pictures" / "pictures.json");
  Content::setDir(dir.path());
  EXPECT_EQ(Picture::load("HealthBar"), nullptr);
  EXPECT_EQ(log.count((dir / "pictures" / "pictures.json").string() +
                      " is a folder, not a regular file; no pictures are known"),
            1);
}

TEST_F(PictureTest, GameContentListsTheOverlayPictures) {
  Content::setDir(KESTREL_CONTENT_DIR);
  // Runs against the game's real content, so dropping one of these names or giving it a bad size
  // fails here.
  for (const char* name : {"HealthBar", "arrowdown", "aim1", "aim2", "lockon", "locked"}) {
    std::shared_ptr<const Picture> p = Picture::load(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_GT(p->width, 0) << name;
    EXPECT_GT(p->height, 0) << name;
  }
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace kestrel::test
