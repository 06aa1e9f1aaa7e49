#include "platform/runner/content_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Program folders laid out as a copied bundle, an installed prefix, both at
// once, and an installed prefix whose content lacks its scene list.
class ContentDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kestrel-content-dir-" + std::to_string(std::random_device{}()));
    for (const char* content :
         {"bundle/content", "prefix/share/kestrel", "both/bin/content", "both/share/kestrel"})
      makeContent(root_ / content);
    for (const char* bin : {"prefix/bin", "plain/bin", "broken/bin"}) fs::create_directories(root_ / bin);
    fs::create_directories(root_ / "broken/share/kestrel/scenes");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void makeContent(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build.json") << "{}";
  }
  fs::path root_;
};

TEST_F(ContentDir, VariableThenBesideThenInstalledThenBuiltIn) {
  struct Case {
    const char* env;
    const char* programDir;  // under the fixture's root
    const char* expected;    // under the root; "@" for the built-in folder
  };
  const Case cases[] = {
      {nullptr, "bundle", "bundle/content"},
      {nullptr, "prefix/bin", "prefix/share/kestrel"},
      {nullptr, "both/bin", "both/bin/content"},   // beside the program wins
      {nullptr, "plain/bin", "@"},                 // nothing installed: the source tree
      {nullptr, "broken/bin", "@"},                // no scene list: not taken
      {"", "prefix/bin", "prefix/share/kestrel"},  // an empty variable counts as unset
      {"elsewhere", "prefix/bin", "elsewhere"},    // the variable is taken as it stands
  };
  const fs::path builtIn = root_ / "source-content";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programDir);
    const std::string env = c.env && *c.env ? (root_ / c.env).string() : "";
    const fs::path got = pickContentDir(c.env ? env.c_str() : nullptr, root_ / c.programDir, builtIn);
    const fs::path want = std::string(c.expected) == "@" ? builtIn : root_ / c.expected;
    EXPECT_EQ(got.lexically_normal(), want.lexically_normal());
  }
}

TEST(ContentDirUnknownProgram, FallsBackToTheBuiltInFolder) {
  EXPECT_EQ(pickContentDir(nullptr, fs::path(), "built-in"), fs::path("built-in"));
}

}  // namespace
}  // namespace kestrel
