// Content written to hurt the loader: files that multiply, recurse, nest
// without end, hold numbers past what a count can take, or name files outside
// the content folder. Each is refused with a line naming the file and entry,
// and what is within the limits still loads.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/render/terrain.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/level_file.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/path_follower.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

using scene::SceneBuilder;

// loadLevel puts this object in its scene ahead of the level, so a unit with "ground": true has a
// surface to stand on and its path is sampled along that surface.
const char* kTerrain = R"({"name": "Terrain", "components": [{"type": "Terrain", "fields": {
  "size": 1200, "resolution": 32, "heightScale": 40, "noiseScale": 200, "seed": 3}}]})";

// The content root is a subfolder of the temporary folder, which leaves room beside it for a file
// that really exists but lies outside the content. Loads go through one loader, and the tests then
// read the log and the world to see what was refused and what was built.
class ContentLimitsTest : public WorldTest {
 public:
  ContentLimitsTest() : loader(dir / "content", registry) {
    scene::clearLevelChecks();  // the game's, if another test set them
    // The templates and the terrain name these classes by type, so both are registered here,
    // before a test can load anything.
    registry.add<PathFollower>();
    registry.add<Terrain>();
    write("templates/units.json", R"({"templates": [{"name": "Tree"},
      {"name": "Truck", "components": [{"type": "PathFollower"}]}]})");
  }
  void write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir / "content" / name;
    // A name may hold folders, and an ofstream creates a file but not the folders above it.
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the loader opens the file.
    std::ofstream(p) << text;
  }
  // Each call overwrites levels/test.json, then loads a scene whose object "Level" points at it.
  // That is why errors name levels/test.json while objects are found under "Level/".
  SceneLoadResult loadLevel(World& w, const std::string& level) {
    write("levels/test.json", level);
    return loader.loadText(
        w,
        std::string(R"({"objects": [)") + kTerrain + R"(, {"name": "Level", "level": "levels/test.json"}]})",
        "test.json");
  }
  // An error line holding every part.
  bool hasError(const std::vector<std::string>& parts) const {
    for (const auto& line : log.lines()) {
      // Starting from the level check means that parts spread over two lines do not count as a
      // match. The order of the parts is not checked, and an empty list would accept any error
      // line.
      bool all = line.level == LogLevel::Error;
      for (const auto& p : parts) all = all && line.text.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  // Joins the logged errors so that a failed expectation shows what was reported instead.
  std::string errors() const {
    std::string all;
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Error) all += line.text + "\n";
    return all.empty() ? "(no error)" : all;
  }

  // Members are built in the order declared, and the loader's constructor takes both the folder
  // and the registry, so these two must stay above it.
  TempDir dir{"kestrel-limits"};
  ComponentRegistry registry;
  SceneLoader loader;
};

// Templates named T0, T1, ...: T0 an empty object, each other one `body(i)`.
std::string templateChain(int n, const std::function<std::string(int)>& body) {
  // T0 is written here and body is called for 1 to n - 1, so body(i) can always refer to T(i-1).
  // With n = 3 the file holds T0, T1 and T2.
  std::string s = R"({"templates": [{"name": "T0"})";
  for (int i = 1; i < n; ++i) s += ", " + body(i);
  return s + "]}";
}

// Each row writes its files, expects one error line, and names a template just inside the limit
// that must still exist. The last part keeps a loader that rejects the whole file from passing.
TEST_F(ContentLimitsTest, FilesThatMultiplyOrRecurseStopAtALimitNamingTheEntry) {
  struct Case {
    const char* what;
    std::function<void(ContentLimitsTest&)> writeFiles;
    std::vector<std::string> error;  // parts of the expected line
    const char* stillBuilt;          // a template or object path within the limit, or null
  } cases[] = {
      {"each template two copies of the one before",
       [](ContentLimitsTest& t) {
         // A template holds itself and two copies of the previous one, so Ti has 2^(i+1) - 1
         // objects: T11 has 4095 and fits, while T12 would have 8191. Its first copy brings it to
         // 4096, so the error falls on the second, B. Unchecked, T29 would pass a billion objects.
         t.write("templates/boom.json", templateChain(30, [](int i) {
                   const std::string prev = "T" + std::to_string(i - 1);
                   return R"({"name": "T)" + std::to_string(i) + R"(", "children": [{"instance": ")" + prev +
                          R"("}, {"name": "B", "instance": ")" + prev + R"("}]})";
                 }));
       },
       {"templates/boom.json: T12/B: instance", "would make this template more than 5000 objects"},
       "#T11"},
      {"a chain of templates each a copy of the one before",
       [](ContentLimitsTest& t) {
         // Sizes stay small here, so only depth can stop the chain. T0 to T63 make 64 levels and
         // T64 is the first one too deep.
         t.write("templates/boom.json", templateChain(3000, [](int i) {
                   return R"({"name": "T)" + std::to_string(i) + R"(", "instance": "T)" +
                          std::to_string(i - 1) + "\"}";
                 }));
       },
       {"templates/boom.json: T64: instance", "templates made of templates nest deeper than 64 levels"},
       "#T63"},
      {"template files each including the next",
       [](ContentLimitsTest& t) {
         // boom.json is the first file and inc0 the second, so inc14 is the sixteenth and its
         // include of inc15 is the one refused. The limit is met long before inc39, which names a
         // file that is never written.
         for (int i = 0; i < 40; ++i)
           t.write("templates/inc" + std::to_string(i) + ".json",
                   R"({"include": ["templates/inc)" + std::to_string(i + 1) + R"(.json"], "templates": []})");
         t.write("templates/boom.json",
                 R"({"include": ["templates/inc0.json"], "templates": [{"name": "T0"}]})");
       },
       {"templates/inc14.json: include",
        "\"templates/inc15.json\": template files include each other deeper than 16 files"},
       "#T0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // A new world for each row, since every row defines a T0 and one left from an earlier row
    // would satisfy the lookup below.
    World w;
    c.writeFiles(*this);
    SceneLoadResult r = loader.loadText(w, R"({"include": ["templates/boom.json"]})", "test.json");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(hasError(c.error)) << errors();
    if (c.stillBuilt) {
      SCOPED_TRACE(c.stillBuilt);
      // The table marks a template with a leading '#', which is dropped because findTemplate takes
      // the bare name.
      EXPECT_NE(w.findTemplate(std::string(c.stillBuilt).substr(1)), nullptr);
    }
  }
}

TEST_F(ContentLimitsTest, LevelsNamingTheNextLevelStopAtTheNestingLimit) {
  // Each file builds one object "Next" that holds the following level, so L/Next/Next/Next comes
  // from chain0, chain1 and chain2. The last file names a chain200 that does not exist, but the
  // nesting limit is reached first.
  for (int i = 0; i < 200; ++i)
    write("levels/chain" + std::to_string(i) + ".json",
          R"({"objects": [{"name": "Next", "level": "levels/chain)" + std::to_string(i + 1) + R"(.json"}]})");
  SceneLoadResult r =
      loader.loadText(world, R"({"objects": [{"name": "L", "level": "levels/chain0.json"}]})", "test.json");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(hasError({"levels/chain", ": level", "levels inside levels nest deeper than 64 levels"}))
      << errors();
  EXPECT_NE(world.findByPath("L/Next/Next/Next"), nullptr) << "the levels within the limit are built";
}

TEST_F(ContentLimitsTest, AFileBuildsAtMostItsLimitOfObjectsAndNamesThemInLinearTime) {
  // Five rules of 5,000 trees in one group: past the file's limit in the fourth, the fifth left out.
  std::string rules;
  // Each rule stays at the 5000 allowed for a single rule, so only the total for the file can
  // fail. The group and three full rules make 15001 objects, which leaves room for 4999 trees of
  // the fourth.
  for (int i = 0; i < 5; ++i)
    rules +=
        std::string(i ? ", " : "") + R"({"seed": )" + std::to_string(i + 1) +
        R"(, "templates": {"Tree": 1}, "count": 5000, "area": {"min": [-500, -500], "max": [500, 500]}})";
  SceneLoadResult r =
      loadLevel(world, R"({"include": ["templates/units.json"], "scatter": [)" + rules + "]}");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(hasError({"levels/test.json: scatter[3]", "the file builds more than 20000 objects"}))
      << errors();
  EXPECT_EQ(log.errors(), 1) << "one line for the file, not one a tree: " << errors();
  GameObject* group = world.findByPath("Level/Scenery");
  ASSERT_NE(group, nullptr);
  // One group and 19999 trees make 20000. Numbering runs on across the rules, so the last tree is
  // Tree19999.
  EXPECT_EQ(group->transform().childCount(), SceneBuilder::kMaxFileObjects - 1) << "the group is one of them";
  EXPECT_NE(world.findByPath("Level/Scenery/Tree19999"), nullptr) << "each tree a name of its own";
}

// In the path rows the index in the error is the point where the refused leg starts. The value
// 3e38 still fits a float, but its square, or a width of 6e38, does not, so lengths and areas
// worked out in float would become infinite.
TEST_F(ContentLimitsTest, NumbersPastWhatACountCanHoldAreRefusedOrKeptInRange) {
  struct Case {
    const char* what;
    const char* level;
    std::vector<std::string> error;  // empty: loads without one
  } cases[] = {
      {"a spacing far below a cell",
       R"({"scatter": [{"seed": 1, "templates": {"Tree": 1}, "count": 50, "spacing": 1e-30,
          "area": {"min": [-500, -500], "max": [500, 500]}}]})",
       {}},
      {"a leg past the float range on the ground",
       R"({"units": [{"place": "Truck", "at": [0, 0, 0], "ground": true, "path": [[0, 0], [3e38, 0]]}]})",
       {"levels/test.json: Level/Truck1 (units[0]): path[0]", "more than 10000 points"}},
      {"a leg of 1e8 units on the ground",
       R"({"units": [{"place": "Truck", "at": [0, 0, 0], "ground": true, "path": [[0, 0], [0, 1e8]]}]})",
       {"(units[0]): path[0]", "more than 10000 points"}},
      {"a loop whose way back is too long",
       R"({"units": [{"place": "Truck", "at": [0, 0, 0], "ground": true, "set": {"PathFollower.loop": true},
          "path": [[0, 0], [0, 100], [-3e38, 3e38]]}]})",
       {"(units[0]): path[1]", "more than 10000 points"}},
      {"a density over an area past the float range",
       R"({"scatter": [{"seed": 1, "templates": {"Tree": 1}, "density": 1,
          "area": {"min": [-3e38, -3e38], "max": [3e38, 3e38]}}]})",
       {"levels/test.json: scatter[0]: density", "would scatter more than 5000 objects"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    World w;
    // Skipping the first character drops the row's own opening brace, because the prefix already
    // supplies one along with the include.
    std::string level = std::string(R"({"include": ["templates/units.json"], )") + (c.level + 1);
    SceneLoadResult r = loadLevel(w, level);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok) << errors();
      EXPECT_NE(w.findByPath("Level/Scenery/Tree50"), nullptr);
    } else {
      EXPECT_TRUE(hasError(c.error)) << errors();
    }
    // Only the path rows have a truck. Whatever a refused path leaves in the follower must still
    // keep to the point limit.
    if (GameObject* truck = w.findByPath("Level/Truck1")) {
      EXPECT_LE(truck->getComponent<PathFollower>()->points.size(), 10000u);
    }
  }
}

TEST_F(ContentLimitsTest, FilesOutsideTheContentFolderAreRefusedAndControlBytesEscaped) {
  // This file sits directly above the content folder, so "../outside.json" would find it if
  // followed. The lookup of "Stolen" below then shows that it was not read.
  std::ofstream(dir / "outside.json") << R"({"templates": [{"name": "Stolen"}]})";
  struct Case {
    const char* scene;
    std::vector<std::string> error;
  } cases[] = {
      {R"({"include": ["/etc/passwd"]})",
       {"test.json: include", "\"/etc/passwd\" is not a path inside the content folder"}},
      {R"({"include": ["../outside.json"]})",
       {"test.json: include", "\"../outside.json\" leads out of the content folder"}},
      {R"({"include": ["templates/../../outside.json"]})", {"leads out of the content folder"}},
      {R"({"include": [""]})", {"test.json: include", "is an empty name"}},
      {R"({"objects": [{"name": "L", "level": "../outside.json"}]})", {"test.json: L: level", "leads out"}},
      {R"({"objects": [{"name": "U", "ui": ["/dev/zero"]}]})", {"test.json: U: ui", "is not a path inside"}},
      {R"({"include": ["\u001b[2Jnone.json"]})", {"\\x1b[2Jnone.json"}},
      {R"({"objects": [{"name": "A\r\nB", "tag": 5}]})", {"A\\r\\nB: tag"}},
  };
  // In the escape rows the raw string passes the backslash sequence on to the JSON parser, which
  // turns it into a real control byte. The expected text is the printable form of that byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    log.clear();
    World w;
    EXPECT_FALSE(loader.loadText(w, c.scene, "test.json").ok);
    EXPECT_TRUE(hasError(c.error)) << errors();
    EXPECT_EQ(w.findTemplate("Stolen"), nullptr);
    // Every log line is checked, not just errors. The cast matters where char is signed: a UTF-8
    // byte of 0x80 or more would be negative there and count as below 0x20.
    for (const auto& line : log.lines())
      for (char ch : line.text) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << line.text;
  }
}

}  // namespace
}  // namespace kestrel::test
