/*
 * Feeds scene texts to a `SceneLoader` and checks both the world it builds and the errors it logs.
 * The test components declare their fields and limits in `describe`, the registry makes them known
 * by class name, and the loader fills them from JSON. Good scenes are checked for references,
 * template copies and the order of creation; broken ones for a message that names the place, while
 * the sound objects are still built. Texts that are not valid JSON, or that nest too deep as JSON,
 * must leave the world empty.
 */
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/core/layers.h"
#include "platform/math/color.h"
#include "platform/math/mathf.h"
#include "platform/scene/component_registry.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// The numbers must agree with the table in `Hub::describe`, which pairs each name with its value.
enum class Mode { Buttons = 0, Joystick = 1, Tilt = 2 };

// Carries one field of each kind the scenes set: numbers, text, vectors, a rotation, a colour, an
// enum, references and lists. A new kind of field can be tested by adding a member here and a line
// in `describe`.
struct Hub : Component {
  KESTREL_COMPONENT(Hub)
  int level = 0;
  float speed = 0;
  float fov = 60;
  bool on = false;
  std::string label;
  Vector3 offset;
  Quaternion turn;
  Color tint;
  Mode mode = Mode::Buttons;
  Ref<GameObject> panel;
  Ref<GameObject> rocket;  // a template
  std::vector<Ref<GameObject>> rows;
  std::vector<float> steps;
  bool panelSetInAwake = false;
  // Records whether the reference was already there when the creation callback ran; looking at
  // `panel` after the load could not tell that.
  void Awake() { panelSetInAwake = static_cast<bool>(panel); }
  static void describe(TypeBuilder<Hub>& b) {
    // Limits given here are enforced by the loader: `atLeast` and `atMost` accept the limit
    // itself, `above` and `below` do not, so an `fov` of 180 is refused while a `level` of 0
    // passes.
    KESTREL_FIELD(b, level).atLeast(0);
    KESTREL_FIELD(b, speed);
    KESTREL_FIELD(b, fov).above(0).below(180);
    KESTREL_FIELD(b, on);
    KESTREL_FIELD(b, label);
    KESTREL_FIELD(b, offset);
    KESTREL_FIELD(b, turn);
    KESTREL_FIELD(b, tint);
    // A scene may give the name or the number, but a number outside this table, such as 7, is an
    // error that lists the known values.
    b.field<&Hub::mode>("mode", {{"Buttons", 0}, {"Joystick", 1}, {"Tilt", 2}});
    KESTREL_FIELD(b, panel);
    KESTREL_FIELD(b, rocket);
    KESTREL_FIELD(b, rows);
    // On a list the limits hold for each element, and the error gives the index: [1, 10.5] is
    // reported at steps[1].
    KESTREL_FIELD(b, steps).atLeast(0).atMost(10);
  }
};

// A named resource; only "Boom" and "Hum" exist.
struct Clip {
  // The word used for this type in the error for an unknown name, as in: no Clip named "Whistle".
  static constexpr const char* kAssetType = "Clip";
  std::string name;
  static std::shared_ptr<const Clip> load(const std::string& n) {
    // Null tells the loader that there is no such resource; the field then stays empty and the
    // load is not ok.
    if (n != "Boom" && n != "Hum") return nullptr;
    return std::make_shared<Clip>(Clip{n});
  }
};

struct Speaker : Component {
  KESTREL_COMPONENT(Speaker)
  Asset<Clip> clip;
  std::vector<Asset<Clip>> playlist;
  static void describe(TypeBuilder<Speaker>& b) {
    KESTREL_FIELD(b, clip);
    KESTREL_FIELD(b, playlist);
  }
};

struct Unit : Component {
  KESTREL_COMPONENT(Unit)
  int health = 100;
  Ref<GameObject> aim;  // inside the template
  // The scene gives the path of an object, and the loader looks up the Hub on it; an object
  // without one is an error.
  Ref<Hub> hub;         // a component of a scene object
  LayerMask ground;
  static void describe(TypeBuilder<Unit>& b) {
    KESTREL_FIELD(b, health);
    KESTREL_FIELD(b, aim);
    KESTREL_FIELD(b, hub);
    KESTREL_FIELD(b, ground);
  }
};

// Gives each test a loader that reads files from the test data folder and knows the three
// components above. They are added after the loader has been built, so the tests rely on it seeing
// later additions to the registry.
class SceneLoaderTest : public WorldTest {
 protected:
  SceneLoaderTest() : loader(KESTREL_TEST_DIR "/platform/scene/data", registry) {
    registry.add<Hub>();
    registry.add<Unit>();
    registry.add<Speaker>();
  }
  SceneLoadResult load(const std::string& text) { return loader.loadText(world, text, "test.json"); }
  // True when some error line has all the given parts.
  bool hasError(std::initializer_list<const char*> parts) const {
    for (const auto& line : log.lines()) {
      // All parts have to be in the same line, in whatever order; a line of another level does not
      // count, even with the right text.
      bool all = line.level == LogLevel::Error;
      for (const char* p : parts) all = all && line.text.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  // Must stay above `loader`: members are built in the order of declaration, and the loader's
  // constructor is given the registry.
  ComponentRegistry registry;
  SceneLoader loader;
};

// Shows the forms a reference can take: "./Turret" starts at the object itself, "#Rocket" names a
// template, and "Canvas/PausePanel" is a path from the top of the scene. Tank1 lists a Unit again
// to change the one it gets from its template; what it does not mention, such as `aim`, comes from
// the template.
const char* kGoodScene = R"({
  "templates": [
    { "name": "Tank", "layer": "enemy", "tag": "Untagged",
      "components": [ { "type": "Unit", "fields": { "health": 40, "aim": "./Turret" } } ],
      "children": [ { "name": "Turret", "position": [0, 2, 0] } ] },
    { "name": "Rocket" }
  ],
  "objects": [
    { "name": "Canvas", "children": [
        { "name": "PausePanel", "active": false },
        { "name": "Rows", "children": [ { "name": "Row0" }, { "name": "Row1" } ] } ] },
    { "name": "GameManager", "position": [1, 2, 3], "euler": [0, 90, 0],
      "components": [ { "type": "Hub", "fields": {
        "level": 3, "speed": 2.5, "on": true, "label": "Engine", "offset": [0, 1, -2],
        "turn": [0, 180, 0], "tint": "#ff8000", "mode": "Tilt",
        "panel": "Canvas/PausePanel", "rocket": "#Rocket",
        "rows": ["Canvas/Rows/Row0", "Canvas/Rows/Row1"], "steps": [0.5, 1] } } ] },
    { "name": "Tank1", "instance": "Tank", "position": [50, 0, 10],
      "components": [ { "type": "Unit", "fields": { "health": 75, "hub": "GameManager", "ground": ["Ground", "enemy"] } } ] }
  ]
})";

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndTemplateCopies) {
  SceneLoadResult r = load(kGoodScene);
  // The message checks for an empty list first, because `front()` on an empty vector is undefined.
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());

  GameObject* gm = world.find("GameManager");
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(approxEqual(gm->transform().position(), Vector3(1, 2, 3)));
  Hub* hub = gm->getComponent<Hub>();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->level, 3);
  EXPECT_EQ(hub->speed, 2.5f);
  EXPECT_TRUE(hub->on);
  EXPECT_EQ(hub->label, "Engine");
  EXPECT_EQ(hub->offset, Vector3(0, 1, -2));
  // The scene gives a rotation as three Euler angles in degrees, not as four quaternion numbers.
  EXPECT_TRUE(approxEqual(hub->turn, Quaternion::euler(0, 180, 0)));
  // The green part of #ff8000 is hex 80, which is 128 of 255, or about 0.502.
  EXPECT_NEAR(hub->tint.g, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(hub->mode, Mode::Tilt);
  // Compares addresses: the field must point at the very object in this world. The panel is
  // inactive, and its path must still lead to it.
  EXPECT_EQ(hub->panel.get(), world.findByPath("Canvas/PausePanel"));
  EXPECT_FALSE(hub->panel->activeSelf());
  EXPECT_TRUE(hub->panelSetInAwake);  // references are set before creation callbacks
  ASSERT_TRUE(hub->rocket);
  // The reference leads to the template itself; no copy of Rocket is made for it.
  EXPECT_TRUE(hub->rocket->isTemplate());
  ASSERT_EQ(hub->rows.size(), 2u);
  EXPECT_EQ(hub->rows[1]->name(), "Row1");
  EXPECT_EQ(hub->steps, (std::vector<float>{0.5f, 1.0f}));

  GameObject* tank = world.find("Tank1");
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->layer(), Layers::nameToLayer("enemy"));
  ASSERT_EQ(tank->getComponentsInChildren<Unit>().size(), 1u);  // settings, not a second Unit
  Unit* u = tank->getComponent<Unit>();
  EXPECT_EQ(u->health, 75);
  EXPECT_EQ(u->hub.get(), hub);
  EXPECT_EQ(u->ground.value, Layers::mask({"Ground", "enemy"}));
  ASSERT_TRUE(u->aim);
  EXPECT_TRUE(u->aim->transform().isChildOf(tank->transform()));  // the copy's own turret
  // The turret sits at (0, 2, 0) in the tank, which stands at (50, 0, 10), so its world position
  // is (50, 2, 10).
  EXPECT_TRUE(approxEqual(u->aim->transform().position(), Vector3(50, 2, 10)));
  EXPECT_EQ(log.errors(), 0);
}

// Each broken input is reported with the file, the object path and the
// field; the rest of the scene is still built.
TEST_F(SceneLoaderTest, ErrorsNameFileObjectAndField) {
  // One broken object and the pieces of text that must all be found in a single error line.
  struct Case {
    const char* objectJson;
    std::vector<const char*> expect;
  };
  // Several values sit just past a limit: 1e39 is above the largest float, about 3.4e38, and
  // 9999999999 is above the largest 32-bit int, 2147483647. An object whose name cannot be read is
  // reported by its place in the list instead, objects[1], since B comes first as objects[0].
  const Case cases[] = {
      {R"({"name": "A", "components": [{"type": "Nope"}]})",
       {"test.json: A", "unknown component class \"Nope\""}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"levle": 1}}]})",
       {"test.json: A: Hub.levle", "no such field"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"level": "three"}}]})",
       {"A: Hub.level", "expected an integer"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"level": 1.5}}]})",
       {"A: Hub.level", "expected an integer"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"level": 9999999999}}]})",
       {"A: Hub.level", "out of range"}},
      // Numbers a float cannot hold, and numbers outside what the field means.
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"speed": 1e39}}]})",
       {"A: Hub.speed", "the number 1e+39 is out of range for a float"}},
      {R"({"name": "A", "position": [0, -1e39, 0]})", {"A: position", "out of range for a float"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"fov": 0}}]})",
       {"A: Hub.fov", "must be above 0 and below 180, got 0"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"fov": 180.0}}]})",
       {"A: Hub.fov", "must be above 0 and below 180"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"level": -1}}]})",
       {"A: Hub.level", "must be at least 0, got -1"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"level": 1e300}}]})",
       {"A: Hub.level", "out of range for an int"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"steps": [1, 10.5]}}]})",
       {"A: Hub.steps[1]", "must be from 0 to 10, got 10.5"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"mode": 7}}]})",
       {"A: Hub.mode", "unknown value 7", "2 (Tilt)"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"offset": [1, 2]}}]})",
       {"A: Hub.offset", "3 numbers"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"mode": "Sideways"}}]})",
       {"A: Hub.mode", "Sideways", "Joystick"}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"panel": "Nowhere/Panel"}}]})",
       {"A: Hub.panel", "no object at \"Nowhere/Panel\""}},
      {R"({"name": "A", "components": [{"type": "Hub", "fields": {"rows": ["B", 3]}}]})",
       {"A: Hub.rows[1]", "expected a path"}},
      {R"({"name": "A", "components": [{"type": "Unit", "fields": {"hub": "B"}}]})",
       {"A: Unit.hub", "has no Hub component"}},
      {R"({"name": "A", "layer": "nolayer"})", {"A: layer", "unknown layer"}},
      {R"({"name": ["A"], "children": [{"name": "C"}]})",
       {"test.json: objects[1]", "name: expected a string"}},
      {R"({"name": "A", "components": [{"type": "Unit", "fields": {"ground": ["Grund"]}}]})",
       {"A: Unit.ground", "unknown layer \"Grund\""}},
      {R"({"name": "A", "postion": [0, 0, 0]})", {"test.json: A", "unknown key \"postion\""}},
      {R"({"name": "A", "instance": "Ghost"})", {"A: instance", "no template named \"Ghost\""}},
      {R"({"name": "A", "children": [{"name": "C", "components": [{"type": "Hub", "fields": {"on": 1}}]}]})",
       {"A/C: Hub.on", "expected a boolean"}},
  };
  for (const Case& c : cases) {
    // Without this a matching line left by an earlier case could make a later one pass.
    log.clear();
    // Each case gets its own world, so that the B found at the end was built by this load and not
    // by the one before.
    World w;
    // B is the sound neighbour. It is also the target of the cases that refer to "B", so those
    // fail for the fault they are meant to show and not for a missing object.
    std::string text = std::string(R"({"objects": [{"name": "B"}, )") + c.objectJson + "]}";
    // Calls the loader directly, because the `load` helper builds into the fixture's shared world.
    SceneLoadResult r = loader.loadText(w, text, "test.json");
    EXPECT_FALSE(r.ok) << c.objectJson;
    std::vector<const char*> parts = c.expect;
    bool found = false;
    for (const auto& line : log.lines()) {
      bool all = line.level == LogLevel::Error;
      for (const char* p : parts) all = all && line.text.find(p) != std::string::npos;
      found |= all;
    }
    EXPECT_TRUE(found) << c.objectJson << "\n got: " << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_NE(w.find("B"), nullptr) << "the good object is still built: " << c.objectJson;
  }
}

TEST_F(SceneLoaderTest, AssetsAreLoadedByName) {
  SceneLoadResult r = load(R"({ "objects": [ { "name": "S", "components": [ { "type": "Speaker",
      "fields": { "clip": "Boom", "playlist": ["Hum", "Boom"] } } ] },
    { "name": "Bad", "components": [ { "type": "Speaker", "fields": { "clip": "Whistle" } } ] } ] })");
  // One missing resource makes the whole result not ok, yet S, which has no fault, must come out
  // complete.
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(hasError({"Bad: Speaker.clip", "no Clip named \"Whistle\""}));
  Speaker* s = world.find("S")->getComponent<Speaker>();
  ASSERT_TRUE(s->clip);
  EXPECT_EQ(s->clip->name, "Boom");
  ASSERT_EQ(s->playlist.size(), 2u);
  EXPECT_EQ(s->playlist[0]->name, "Hum");
  // The object and its component exist in spite of the error; only the faulty field is left empty.
  EXPECT_FALSE(world.find("Bad")->getComponent<Speaker>()->clip);
}

TEST_F(SceneLoaderTest, BrokenJsonNamesWhereItStopped) {
  // The text ends inside the first object. Parsing comes before building, so not even A may appear
  // in the world.
  SceneLoadResult r = load("{\"objects\": [ {\"name\": \"A\" ");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(hasError({"test.json", "is not valid JSON", "line 1"}));
  EXPECT_EQ(world.objectCount(), 0u);
  // Valid JSON, but an array at the top; this is a separate check with its own message.
  load("[1, 2]");
  EXPECT_TRUE(hasError({"test.json", "a scene file holds a JSON object"}));
  // The library reports a number no double holds as a range error, not a parse error.
  load("{\"objects\": [{\"name\": \"A\",\n \"position\": [1e309, 0, 0]}]}");
  EXPECT_TRUE(hasError({"test.json: is not valid JSON (line 2", "number overflow parsing '1e309'"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

// Objects nested n deep: {"name": "L1", "children": [{"name": "L2", ...}]}.
std::string nestedScene(int n) {
  std::string text = R"({"objects": [)";
  for (int i = 1; i <= n; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
  // Each "]}" closes the children list and the object of one level; the last one closes the
  // objects list and the root. For n = 1 the text is {"objects": [{"name": "L1", "children":
  // []}]}.
  for (int i = 1; i <= n; ++i) text += "]}";
  return text + "]}";
}

// Two limits are tested apart. The root and its list make 2 levels of JSON and each object adds 2
// more, so 3000 objects make 6002 and break the limit of 200 on the text. 80 objects make only
// 162, which passes that check but breaks the limit of 64 on nested objects.
TEST_F(SceneLoaderTest, DeepNestingIsAnErrorNotAStackOverflow) {
  load(nestedScene(3000));
  EXPECT_TRUE(hasError({"test.json: nests deeper than 200 levels"}));
  EXPECT_EQ(world.objectCount(), 0u);

  log.clear();
  // L1 to L64 are built; the error is reported at the children of L64, where the 65th level would
  // begin.
  SceneLoadResult r = load(nestedScene(80));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(hasError({"test.json: L1/", "/L64: children", "objects nest deeper than 64 levels"}));
  EXPECT_EQ(world.objectCount(), 64u) << "what fits is still built";

  log.clear();
  // 60 objects make 122 levels of JSON, so both limits are kept.
  EXPECT_TRUE(load(nestedScene(60)).ok);
}

// A copy names the template's children to set them (a helicopter's own gun
// muzzles), adds the ones it names anew, and replaces lists it sets again.
TEST_F(SceneLoaderTest, ACopySetsItsTemplatesChildrenByName) {
  // The copy changes Gun0, leaves Gun1 out and adds Gun2. Children are matched by name at each
  // level, so Model has to be matched before its guns can be.
  SceneLoadResult r = load(R"({
    "templates": [ { "name": "Heli", "components": [ { "type": "Hub", "fields": { "rows": ["./Model/Gun0"] } } ],
      "children": [ { "name": "Model", "children": [ { "name": "Gun0", "position": [0, 0, 4] },
                                                     { "name": "Gun1", "position": [1, 0, 4] } ] } ] } ],
    "objects": [ { "name": "Heli1", "instance": "Heli",
      "components": [ { "type": "Hub", "fields": { "rows": ["./Model/Gun0", "./Model/Gun2"] } } ],
      "children": [ { "name": "Model", "children": [ { "name": "Gun0", "position": [-2, 0, 3] },
                                                     { "name": "Gun2", "position": [2, 0, 3] } ] } ] } ] })");
  ASSERT_TRUE(r.ok) << r.errors.front();
  GameObject* heli = world.find("Heli1");
  ASSERT_NE(heli, nullptr);
  ASSERT_EQ(heli->transform().childCount(), 1) << "one Model, not a second";
  Transform& model = heli->transform().getChild(0);
  // Gun0 and Gun1 come from the template and keep their order; Gun2 is new and goes last.
  ASSERT_EQ(model.childCount(), 3);
  EXPECT_EQ(model.getChild(0).localPosition(), Vector3(-2, 0, 3));
  EXPECT_EQ(model.getChild(1).localPosition(), Vector3(1, 0, 4)) << "untouched";
  EXPECT_EQ(model.getChild(2).gameObject().name(), "Gun2");
  Hub* hub = heli->getComponent<Hub>();
  // The template's list had one entry and the copy's has two; adding to the list instead of
  // replacing it would give three.
  ASSERT_EQ(hub->rows.size(), 2u);
  EXPECT_EQ(hub->rows[0].get(), &model.getChild(0).gameObject());
  // Gun2 is made by the copy itself, so "./" paths have to be resolved after the copy's children
  // exist.
  EXPECT_EQ(hub->rows[1].get(), &model.getChild(2).gameObject());
  EXPECT_EQ(heli->getComponentsInChildren<Hub>().size(), 1u);
}

// A template made of another (a warship that carries a helicopter) is a
// template through and through, and each copy of it has its own parts.
TEST_F(SceneLoaderTest, ATemplateMayBeMadeOfAnotherOne) {
  // Heli is used in two ways: as a child of Carrier, named Deck and with its health set to 3, and
  // as the base of Gunship, with its health set to 90. In both cases the `aim` inherited from Heli
  // must lead to the gun of the new object.
  SceneLoadResult r = load(R"({
    "templates": [
      { "name": "Heli", "components": [ { "type": "Unit", "fields": { "health": 50, "aim": "./Gun" } } ],
        "children": [ { "name": "Gun", "position": [0, -1, 2] } ] },
      { "name": "Carrier", "components": [ { "type": "Unit", "fields": { "aim": "./Deck" } } ],
        "children": [ { "name": "Deck", "instance": "Heli", "position": [0, 8, -10],
                        "components": [ { "type": "Unit", "fields": { "health": 3 } } ] } ] },
      { "name": "Gunship", "instance": "Heli", "components": [ { "type": "Unit", "fields": { "health": 90 } } ] } ],
    "objects": [ { "name": "Ship1", "instance": "Carrier", "position": [100, 0, 0] },
                 { "name": "Ship2", "instance": "Carrier" }, { "name": "G", "instance": "Gunship" } ] })");
  ASSERT_TRUE(r.ok) << r.errors.front();
  ASSERT_NE(world.findTemplate("Gunship"), nullptr) << "a variant of a whole template";
  EXPECT_EQ(world.findTemplate("Gunship")->getComponent<Unit>()->health, 90);
  ASSERT_NE(world.find("G"), nullptr);
  // The 90 set in the variant must pass on to a copy of the variant, not fall back to the 50 of
  // Heli.
  EXPECT_EQ(world.find("G")->getComponent<Unit>()->health, 90);
  EXPECT_EQ(world.find("G")->getComponent<Unit>()->aim.get(),
            &world.find("G")->transform().getChild(0).gameObject());
  GameObject* tpl = world.findTemplate("Carrier");
  // Objects brought in by an inner template must count as template parts too, at any depth of the
  // outer one.
  ASSERT_TRUE(tpl->transform().find("Deck/Gun")->gameObject().isTemplate());
  // Two ships from one template show that the copies share nothing: each `aim` is compared with
  // the gun or deck below its own ship.
  for (const char* name : {"Ship1", "Ship2"}) {
    GameObject* ship = world.find(name);
    ASSERT_NE(ship, nullptr) << name;
    Transform* deck = ship->transform().find("Deck");
    ASSERT_NE(deck, nullptr) << name;
    Unit* heli = deck->gameObject().getComponent<Unit>();
    EXPECT_EQ(heli->health, 3) << "the carrier's own setting";
    EXPECT_EQ(heli->aim.get(), &deck->find("Gun")->gameObject()) << "its own gun";
    EXPECT_EQ(ship->getComponent<Unit>()->aim.get(), &deck->gameObject());
  }
  // Adds up the chain: ship (100, 0, 0), deck (0, 8, -10) and gun (0, -1, 2) give (100, 7, -8).
  EXPECT_TRUE(
      approxEqual(world.find("Ship1")->transform().find("Deck/Gun")->position(), Vector3(100, 7, -8)));
  // Setting health on the deck and on the variant must change the copies, not the template they
  // were made from.
  EXPECT_EQ(world.findTemplate("Heli")->getComponent<Unit>()->health, 50)
      << "the first template is unchanged";

  struct Case {
    const char* scene;
    std::vector<const char*> expect;
  };
  // A template can use only those written above it. Naming itself, naming a later one and taking a
  // name twice are three different errors.
  const Case bad[] = {
      {R"({"templates": [{"name": "A", "children": [{"name": "B", "instance": "A"}]}]})",
       {"instance", "the template \"A\" is made of itself"}},
      {R"({"templates": [{"name": "A", "children": [{"name": "B", "instance": "Later"}]}, {"name": "Later"}]})",
       {"test.json: A/B: instance", "no template named \"Later\" written before this one"}},
      {R"({"templates": [{"name": "A"}, {"name": "A"}]})",
       {"test.json: A", "a second template of this name"}},
  };
  for (const Case& c : bad) {
    log.clear();
    // Templates belong to a world, and each case defines an A, so a shared world would report
    // repeated names that the case does not contain.
    World w;
    EXPECT_FALSE(loader.loadText(w, c.scene, "test.json").ok) << c.scene;
    bool found = false;
    for (const auto& line : log.lines()) {
      bool all = line.level == LogLevel::Error;
      for (const char* p : c.expect) all = all && line.text.find(p) != std::string::npos;
      found |= all;
    }
    EXPECT_TRUE(found) << c.scene << "\n got: " << (log.lines().empty() ? "" : log.lines().front().text);
  }
}

TEST_F(SceneLoaderTest, TemplatesReferOnlyToThemselvesAndOtherTemplates) {
  // Canvas does exist in the scene, so the error comes from the rule on templates and not from a
  // failed search.
  SceneLoadResult r = load(R"({
    "templates": [ { "name": "T", "components": [ { "type": "Unit", "fields": { "aim": "Canvas" } } ] } ],
    "objects": [ { "name": "Canvas" } ] })");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(hasError({"T: Unit.aim", "a template can refer only to its own objects"}));
}

TEST_F(SceneLoaderTest, IncludedTemplateFilesAndBuildList) {
  // Shell is not defined in this text; it comes from the included file in the test data folder.
  SceneLoadResult r =
      load(R"({ "include": ["shells.json"], "objects": [ { "name": "S", "instance": "Shell" } ] })");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  ASSERT_NE(world.find("S"), nullptr);
  EXPECT_EQ(world.find("S")->getComponent<Unit>()->health, 5);

  log.clear();
  World twice;
  // Both spellings must be seen as the same file. Reading it twice would define its templates
  // twice, which is an error.
  EXPECT_TRUE(loader.loadText(twice, R"({ "include": ["shells.json", "./shells.json"] })", "test.json").ok)
      << "a file asked for twice is made once";
  EXPECT_EQ(log.errors(), 0);

  // A template file brings the files it builds on, and may name itself.
  log.clear();
  World carrier;
  // The include stands after the objects in this text, so included templates have to be ready
  // before objects are built, whatever the order of the keys.
  EXPECT_TRUE(loader
                  .loadText(carrier, R"({ "objects": [ { "name": "C", "instance": "ShellCarrier" } ],
                                            "include": ["shell_carrier.json"] })",
                            "test.json")
                  .ok);
  // The message is evaluated only when the check fails, and then at least one error line exists
  // for `front()`.
  EXPECT_EQ(log.errors(), 0) << log.lines().front().text;
  ASSERT_NE(carrier.findByPath("C/Load"), nullptr);
  EXPECT_EQ(carrier.findByPath("C/Load")->getComponent<Unit>()->health, 5);

  load(R"({ "include": ["missing.json"] })");
  EXPECT_TRUE(hasError({"test.json: include", "\"missing.json\" does not exist"}));

  std::vector<std::string> files;
  std::string error;
  ASSERT_TRUE(loader.readBuildList(files, error)) << error;
  // The names must come back in the order of the list.
  EXPECT_EQ(files, (std::vector<std::string>{"one.json", "two.json"}));
}

}  // namespace
}  // namespace kestrel::test
