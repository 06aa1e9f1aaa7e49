// UI files: canvases written one entry a line, placing templates with
// parameters, build the same objects as the written-out form, and every bad
// entry is named with its file while the rest is still built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "game/game_components.h"
#include "platform/core/content.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_dump.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// A button-like piece that points at something outside itself.
struct Clicker : Component {
  // The fields listed in describe() are the ones JSON can name, as in "Clicker.target", and the
  // ones the dump prints.
  KESTREL_COMPONENT(Clicker)
  Ref<GameObject> target;
  // Entries that leave this alone must keep the default, because the written-out form they are
  // compared with omits it too.
  std::string handler = "OnClick";
  static void describe(TypeBuilder<Clicker>& b) {
    KESTREL_FIELD(b, target);
    KESTREL_FIELD(b, handler);
  }
};

// Shows the three ways to write a parameter: one field path, a list of paths that all take the
// same value (size reaches both the button and its caption), and an object with a default for
// entries that give none. BigBtn is built on Btn, adds fontSize and still accepts Btn's caption.
// It overrides the size of its own rect only, so its caption stays 200 by 60. Plain has no
// parameters, which the error tests rely on.
const char* kTemplates = R"({"templates": [
  {"name": "Btn",
   "parameters": {"caption": "Caption/Text.text", "color": "Panel.color",
                  "size": ["UIRect.size", "Caption/UIRect.size"],
                  "target": {"sets": "Clicker.target", "default": "Manager"}},
   "components": [{"type": "UIRect", "fields": {"size": [200, 60]}}, {"type": "Panel", "fields": {"color": "#2f6aa3"}},
                  {"type": "Clicker"}],
   "children": [{"name": "Caption", "components": [{"type": "UIRect", "fields": {"size": [200, 60]}},
                                                   {"type": "Text", "fields": {"fontSize": 22}}]}]},
  {"name": "BigBtn", "instance": "Btn", "parameters": {"fontSize": "Caption/Text.fontSize"},
   "components": [{"type": "UIRect", "fields": {"size": [300, 90]}}]},
  {"name": "Plain", "components": [{"type": "UIRect"}]}
]})";

// Adds a temporary content folder and a loader reading from it to the world and log that WorldTest
// provides. The templates are written once per test, while loadUi() replaces ui/test.json on each
// call.
class UiFileTest : public WorldTest {
 protected:
  UiFileTest() : loader(dir.path(), registry) {
    // The JSON names components by class, so every class used in these files has to be registered
    // before the first load.
    registry.add<UIRect>();
    registry.add<Panel>();
    registry.add<Text>();
    registry.add<Clicker>();
    write("templates/ui.json", kTemplates);
  }
  // Creates the parent folders first, since ofstream makes none, and replaces a file of the same
  // name. The stream is a temporary that closes at the end of the statement, so the loader sees
  // the complete text.
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << text;
  }
  // A scene of the manager the buttons point at and a canvas built from `entries`.
  SceneLoadResult loadUi(World& w, const std::string& entries) {
    // The entries come without their enclosing brackets, so a caller can append another after a
    // comma. The scene always has Manager, because Btn's target defaults to it and would otherwise
    // refer to nothing.
    write("ui/test.json", R"({"include": ["templates/ui.json"], "entries": [)" + entries + "]}");
    return loader.loadText(
        w, R"({"objects": [{"name": "Manager"}, {"name": "Canvas", "ui": "ui/test.json"}]})", "scene.json");
  }
  bool hasError(const std::string& part) const {
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Error && line.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Supplies the text for a failed ASSERT, so the loader's own complaint appears beside it.
  std::string errors() const {
    std::string all;
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Error) all += line.text + "\n";
    return all.empty() ? "(no error)" : all;
  }

  // The order of these three matters: members are initialised as declared, and loader's
  // constructor uses both dir and registry.
  TempDir dir{"kestrel-ui"};
  ComponentRegistry registry;
  SceneLoader loader;
};

TEST_F(UiFileTest, EntriesBuildWhatTheWrittenOutObjectsBuild) {
  // Each entry covers a different feature. Play sets the rect through anchor, at and size; Quit
  // overrides the default target, writes fields by path with set and is inactive; Go uses a
  // template built on another. Group adds a component and nests an entry whose caption is left
  // out.
  const SceneLoadResult placed = loadUi(world, R"(
    {"place": "Btn", "name": "Play", "anchor": [1, 1], "at": [-60, -40], "size": [90, 90], "caption": "II"},
    {"place": "Btn", "name": "Quit", "caption": "QUIT", "color": "#a3382f", "target": "Canvas",
     "set": {"Clicker.handler": "Leave", "Caption/Text.fontSize": 30}, "active": false},
    {"place": "BigBtn", "name": "Go", "caption": "GO", "fontSize": 40},
    {"place": "Plain", "name": "Group", "components": [{"type": "Text", "fields": {"text": "note"}}], "children": [
      {"place": "Btn", "name": "Inner", "pivot": [0, 1], "anchorMax": [1, 1]}]})");
  ASSERT_TRUE(placed.ok) << errors();

  // A second world lets both versions hold a Canvas at the same path, which the dumps need in
  // order to match.
  World written;
  // Written without templates, this spells out what the entries should expand to. The key at
  // becomes localPosition, and Play's size of 90 by 90 shows up on its caption as well. Go has a
  // rect of 300 by 90 over a caption of 200 by 60, with fontSize 40 from the parameter instead of
  // 22.
  const SceneLoadResult full =
      loader.loadText(written, R"({"objects": [{"name": "Manager"}, {"name": "Canvas", "children": [
    {"name": "Play", "components": [{"type": "UIRect", "fields": {"size": [90, 90], "anchor": [1, 1], "localPosition": [-60, -40]}},
      {"type": "Panel", "fields": {"color": "#2f6aa3"}}, {"type": "Clicker", "fields": {"target": "Manager"}}],
     "children": [{"name": "Caption", "components": [{"type": "UIRect", "fields": {"size": [90, 90]}},
                                                    {"type": "Text", "fields": {"text": "II", "fontSize": 22}}]}]},
    {"name": "Quit", "active": false,
     "components": [{"type": "UIRect", "fields": {"size": [200, 60]}}, {"type": "Panel", "fields": {"color": "#a3382f"}},
                    {"type": "Clicker", "fields": {"target": "Canvas", "handler": "Leave"}}],
     "children": [{"name": "Caption", "components": [{"type": "UIRect", "fields": {"size": [200, 60]}},
                                                    {"type": "Text", "fields": {"text": "QUIT", "fontSize": 30}}]}]},
    {"name": "Go", "components": [{"type": "UIRect", "fields": {"size": [300, 90]}}, {"type": "Panel", "fields": {"color": "#2f6aa3"}},
      {"type": "Clicker", "fields": {"target": "Manager"}}],
     "children": [{"name": "Caption", "components": [{"type": "UIRect", "fields": {"size": [200, 60]}},
                                                    {"type": "Text", "fields": {"text": "GO", "fontSize": 40}}]}]},
    {"name": "Group", "components": [{"type": "UIRect"}, {"type": "Text", "fields": {"text": "note"}}], "children": [
      {"name": "Inner", "components": [{"type": "UIRect", "fields": {"size": [200, 60], "pivot": [0, 1], "anchorMax": [1, 1]}},
        {"type": "Panel", "fields": {"color": "#2f6aa3"}}, {"type": "Clicker", "fields": {"target": "Manager"}}],
       "children": [{"name": "Caption", "components": [{"type": "UIRect", "fields": {"size": [200, 60]}},
                                                      {"type": "Text", "fields": {"fontSize": 22}}]}]}]}]}]})",
                      "written.json");
  ASSERT_TRUE(full.ok) << errors();
  // The dump covers paths, active state, transforms and every described field, so a value lost or
  // added on either side shows up here.
  EXPECT_EQ(dumpObject(*world.findByPath("Canvas")), dumpObject(*written.findByPath("Canvas")));
  // The default reference is the scene's object, not something of the template's.
  EXPECT_EQ(world.findByPath("Canvas/Play")->getComponent<Clicker>()->target.get(),
            world.findByPath("Manager"));
}

TEST_F(UiFileTest, ABadEntryIsNamedWithItsFileAndTheRestIsBuilt) {
  // The message is matched as a substring, so it may stop where the rest of the wording is not
  // pinned down, as the colour case does after its colon.
  struct Case {
    const char* entry;
    const char* message;
  };
  // An error gives the file, the object's path and the entry's index, with nested entries as
  // entries[0].children[0]. Where no object could be made there is no path, so the index stands
  // alone or with the template's name. The duplicate name is blamed on the second of the pair,
  // entries[1].
  const Case cases[] = {
      {R"({"place": "Btn", "name": "A", "captoin": "x"})",
       R"(ui/test.json: Canvas/A (entries[0]): unknown key "captoin": the parameters of Btn are caption, color, size, target)"},
      {R"({"place": "Plain", "name": "A", "caption": "x"})",
       R"(ui/test.json: Canvas/A (entries[0]): unknown key "caption": Plain has no parameters)"},
      {R"({"place": "Btn", "name": "A", "caption": 5})",
       R"(ui/test.json: Canvas/A (entries[0]): caption ("Caption/Text.text"): expected a string, got 5)"},
      {R"({"place": "Btn", "name": "A", "set": {"Caption/Text.txt": "x"}})",
       R"(ui/test.json: Canvas/A (entries[0]): set "Caption/Text.txt": no such field)"},
      {R"({"place": "Btn", "name": "A", "set": {"Label/Text.text": "x"}})",
       R"(ui/test.json: Canvas/A (entries[0]): set "Label/Text.text": no child "Label" under "A")"},
      {R"({"place": "Btn", "name": "A", "at": "left"})",
       R"(ui/test.json: Canvas/A (entries[0]): at: expected an array of 2 numbers, got "left")"},
      {R"({"place": "Btn", "name": "A", "target": "Nowhere"})",
       R"(ui/test.json: Canvas/A (entries[0]): target ("Clicker.target"): no object at "Nowhere")"},
      {R"({"place": "Button", "name": "A"})",
       R"(ui/test.json: entries[0] (Button): place: no template named "Button")"},
      {R"({"name": "A"})", R"(ui/test.json: entries[0]: place: expected the name of a template)"},
      {R"({"place": "Plain", "name": "A", "children": [{"place": "Btn", "name": "B", "color": "red"}]})",
       R"(ui/test.json: Canvas/A/B (entries[0].children[0]): color ("Panel.color"): )"},
      {R"({"place": "Plain", "name": "A"}, {"place": "Plain", "name": "A"})",
       R"(ui/test.json: entries[1]: name: "Canvas" already has a child named "A")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    LogCapture caseLog;
    // A new world for each case, so Canvas/Good cannot be one left by the case before.
    World w;
    // The good entry comes after the bad one, so it is built only if loading carries on past the
    // error.
    const SceneLoadResult r =
        loadUi(w, std::string(c.entry) + R"(, {"place": "Btn", "name": "Good", "caption": "OK"})");
    // One bad entry makes the whole load report failure, even though the other objects are there.
    EXPECT_FALSE(r.ok);
    bool named = false;
    // All the errors are searched, since the expected one need not be the first.
    for (const std::string& e : r.errors) named |= e.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << (r.errors.empty() ? "(no error)" : r.errors.front());
    const GameObject* good = w.findByPath("Canvas/Good");
    // Has to be an ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(good, nullptr);
    // The caption's text shows that the entry's parameters were applied, not just that an object
    // was made.
    EXPECT_EQ(good->transform().find("Caption")->gameObject().getComponent<Text>()->text, "OK");
  }
}

TEST_F(UiFileTest, AUiFileThatIsMissingBrokenOrBuiltTwiceIsNamed) {
  // These files are each wrong in one way, apart from good.json: entries is an object, a key is
  // unknown, or the top level is a string. The file ui/none.json, named in the first case, is
  // deliberately never written.
  write("ui/list.json", R"({"entries": {"place": "Plain"}})");
  write("ui/odd.json",
        R"({"include": ["templates/ui.json"], "panels": [], "entries": [{"place": "Plain", "name": "P"}]})");
  write("ui/good.json",
        R"({"include": ["templates/ui.json"], "entries": [{"place": "Plain", "name": "Kept"}]})");
  write("ui/text.json", R"("entries")");
  struct Case {
    const char* object;
    const char* message;
  };
  // The file at fault leads the message: the scene when its ui or parameters value is wrong, the
  // UI file when its contents are.
  const Case cases[] = {
      {R"({"name": "Canvas", "ui": "ui/none.json"})", R"(scene.json: Canvas: ui: "ui/none.json")"},
      {R"({"name": "Canvas", "ui": "ui/text.json"})", R"(ui/text.json: a UI file holds a JSON object)"},
      {R"({"name": "Canvas", "ui": "ui/list.json"})", R"(ui/list.json: entries: expected an array)"},
      {R"({"name": "Canvas", "ui": "ui/odd.json"})",
       R"(ui/odd.json: unknown key "panels"; a UI file has include and entries)"},
      {R"({"name": "Canvas", "ui": ["ui/good.json", "ui/good.json"]})",
       R"(scene.json: Canvas: ui: "ui/good.json" is already built in this scene)"},
      {R"({"name": "Canvas", "ui": 3})",
       R"(scene.json: Canvas: ui: expected a UI file name or a list of them, got 3)"},
      {R"({"name": "Canvas", "parameters": {"p": "UIRect.size"}})",
       R"(scene.json: Canvas: parameters: only a template (not a part of one) has parameters)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    World w;
    // Every case is followed by a second object, Other, which must survive whatever goes wrong
    // with Canvas.
    const SceneLoadResult r = loader.loadText(
        w, std::string(R"({"objects": [)") + c.object + R"(, {"name": "Other", "ui": "ui/odd.json"}]})",
        "scene.json");
    // Other's odd.json has an unknown key and fails the load by itself, so the message search
    // below is what really tests the case.
    EXPECT_FALSE(r.ok);
    bool named = false;
    for (const std::string& e : r.errors) named |= e.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << (r.errors.empty() ? "(no error)" : r.errors.front());
    EXPECT_NE(w.findByPath("Other"), nullptr);
  }
  // The good file's entry was built the first time.
  World w;
  // The result is ignored here, as naming the file twice is already known to fail the load.
  loader.loadText(w, R"({"objects": [{"name": "Canvas", "ui": ["ui/good.json", "ui/good.json"]}]})",
                  "scene.json");
  EXPECT_NE(w.findByPath("Canvas/Kept"), nullptr);
}

TEST_F(UiFileTest, AParameterMustSetSomethingTheTemplateHas) {
  struct Case {
    const char* parameter;
    const char* message;
  };
  // The template these go into has a UIRect of its own and one child, Caption, with a Text. That
  // is why Label is no child and Panel no component of it. The last two cases are wrong in form
  // instead: a number among the paths, and a key other than sets and default.
  const Case cases[] = {
      {R"("Caption/Text.txt")",
       R"(templates/bad.json: Bad: parameters: "p": sets "Caption/Text.txt": Text has no field "txt")"},
      {R"("Label/Text.text")",
       R"(templates/bad.json: Bad: parameters: "p": sets "Label/Text.text": no child "Label")"},
      {R"("Panel.color")",
       R"(templates/bad.json: Bad: parameters: "p": sets "Panel.color": "Bad" has no Panel)"},
      {R"(["Text.text", 3])",
       R"(templates/bad.json: Bad: parameters: "p": expected the "Child/Path/Class.field")"},
      {R"({"sets": "Caption/Text.text", "otherwise": 1})",
       R"(templates/bad.json: Bad: parameters: "p": expected {"sets")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    World w;
    // Puts the case in as the value of p, beside a valid parameter, and overwrites the file of the
    // case before.
    write("templates/bad.json", std::string(R"({"templates": [{"name": "Bad", "parameters": {"p": )") +
                                    c.parameter +
                                    R"(, "ok": "Caption/Text.text"}, "components": [{"type": "UIRect"}],
      "children": [{"name": "Caption", "components": [{"type": "Text"}]}]}]})");
    // The scene only includes the file and places nothing, so the errors must come from reading
    // the template, before any entry uses it.
    const SceneLoadResult r = loader.loadText(w, R"({"include": ["templates/bad.json"]})", "scene.json");
    EXPECT_FALSE(r.ok);
    bool named = false;
    for (const std::string& e : r.errors) named |= e.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << (r.errors.empty() ? "(no error)" : r.errors.front());
  }
}

// Not a check: writes what the game's own scenes build, one file each, into
// the folder KESTREL_SCENE_DUMP names, so a rewrite of their files can be
// compared with what they built before it. Run it with
//   test_scene --gtest_also_run_disabled_tests --gtest_filter='*WriteSceneDumps'
TEST(SceneDump, DISABLED_WriteSceneDumps) {
  // The check below has to stop the test on null, since a std::string is built from this pointer
  // later.
  const char* folder = std::getenv("KESTREL_SCENE_DUMP");
  ASSERT_NE(folder, nullptr) << "set KESTREL_SCENE_DUMP to the folder to write into";
  for (int scene : {1, 2}) {
    // Log, world and loader are made anew for each scene, so nothing from scene 1 can end up in
    // the dump of scene 2.
    LogCapture log;
    World world;
    ComponentRegistry registry;
    // Registration and the content folder come before the load, which needs the component classes
    // and the files. installSceneFiles() then ties the loader to the world, so that loadSceneNow()
    // can find a scene by its number.
    registerGameComponents(registry);
    Content::setDir(KESTREL_CONTENT_DIR);
    SceneLoader loader(KESTREL_CONTENT_DIR, registry);
    installSceneFiles(world, loader);
    // A scene that fails to load ends the test here, before a partial dump could be written and
    // taken for a good one.
    ASSERT_TRUE(world.loadSceneNow(scene));
    EXPECT_EQ(log.errors(), 0);
    // Writes scene1.txt and scene2.txt into a folder that must already exist. A second run
    // replaces them, so the dumps from before and after a rewrite need separate folders.
    std::ofstream(std::string(folder) + "/scene" + std::to_string(scene) + ".txt") << dumpWorld(world);
  }
}

}  // namespace
}  // namespace kestrel::test
