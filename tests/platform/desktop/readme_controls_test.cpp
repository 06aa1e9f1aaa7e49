// The README's table of controls is the one the game's own binding tables
// make: a changed default that the players' documentation does not follow
// fails here, and the message holds the table to paste between the markers.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/desktop/controls_table.h"

namespace kestrel::test {
namespace {

constexpr const char* kBegin = "<!-- controls:begin -->\n";
constexpr const char* kEnd = "<!-- controls:end -->";

TEST(ReadmeControls, TheTableIsTheOneTheBindingsMake) {
  std::ifstream in(std::string(KESTREL_CONTENT_DIR) + "/../README.md");
  ASSERT_TRUE(in) << "README.md not found beside the content folder";
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t begin = readme.find(kBegin), end = readme.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << "README.md has no " << kBegin;
  ASSERT_NE(end, std::string::npos) << "README.md has no " << kEnd;
  ASSERT_LT(begin, end);
  const std::string table =
      readme.substr(begin + std::string(kBegin).size(), end - begin - std::string(kBegin).size());
  EXPECT_EQ(table, desktop::controlsTable());
}

TEST(ReadmeControls, ARebindingShowsInTheTable) {
  std::vector<desktop::KeyBinding> keys = desktop::defaultKeyBindings();
  for (desktop::KeyBinding& k : keys)
    if (k.action == ControlAction::Bombs) k.sdlKey = 'n';
  const std::string table = desktop::controlsTable(keys);
  EXPECT_NE(table.find("| bombs | N |"), std::string::npos) << table;
}

}  // namespace
}  // namespace kestrel::test
