#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/math/mathf.h"
#include "recorder.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// A template-like unit: a reference to its own child and to an outside object.
struct Unit : Component {
  KESTREL_COMPONENT(Unit)
  Ref<GameObject> muzzle;  // inside the copied hierarchy
  Ref<GameObject> hub;     // outside it
  int health = 100;
  bool awoke = false;
  void Awake() { awoke = true; }
  static void describe(TypeBuilder<Unit>& b) {
    // Registered fields are the ones instantiate() is seen to carry over: the number as it is, the
    // references remapped where needed. awoke is left out, as each instance sets it in its own
    // Awake.
    KESTREL_FIELD(b, muzzle);
    KESTREL_FIELD(b, hub);
    KESTREL_FIELD(b, health);
  }
};

class ObjectsTest : public WorldTest {
 protected:
  void SetUp() override { journal().clear(); }
};

TEST_F(ObjectsTest, InstantiateCopiesHierarchyAndRemapsInnerReferences) {
  GameObject& hub = world.createObject("hub");
  GameObject& tpl = world.createTemplate("Tank");
  // Being created under a template makes the child a template too, which is why find() does not
  // see it.
  GameObject& muzzle = world.createObject("Muzzle", &tpl.transform());
  muzzle.transform().setLocalPosition(Vector3(0, 1, 2));
  Unit& u = tpl.addComponent<Unit>();
  u.muzzle = muzzle;
  u.hub = hub;
  u.health = 40;
  EXPECT_FALSE(u.awoke);  // templates never run
  EXPECT_TRUE(muzzle.isTemplate());
  EXPECT_EQ(world.find("Muzzle"), nullptr);

  GameObject& copy = world.instantiate(tpl, Vector3(10, 0, 0), Quaternion::euler(0, 90, 0));
  Unit* cu = copy.getComponent<Unit>();
  ASSERT_NE(cu, nullptr);
  EXPECT_EQ(copy.name(), "Tank(Clone)");
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_TRUE(cu->awoke);
  EXPECT_EQ(cu->health, 40);
  // An object outside the copied hierarchy has no counterpart in the copy, so this reference still
  // points to the original hub.
  EXPECT_EQ(cu->hub.get(), &hub);
  ASSERT_TRUE(cu->muzzle);
  // The muzzle was copied along with its parent, so the reference must lead to the new one;
  // otherwise every clone would act on the template's child.
  EXPECT_NE(cu->muzzle.get(), &muzzle);
  EXPECT_TRUE(cu->muzzle->transform().isChildOf(copy.transform()));
  // Local (0, 1, 2) turned by yaw 90 lands at +x 2 from the copy.
  EXPECT_TRUE(approxEqual(cu->muzzle->transform().position(), Vector3(12, 1, 0)));
  EXPECT_EQ(world.findTemplate("Tank"), &tpl);
}

TEST_F(ObjectsTest, DestroyingAParentTakesItsChildrenAtTheEndOfTheFrame) {
  GameObject& p = world.createObject("p");
  GameObject& c = world.createObject("c", &p.transform());
  p.addComponent<Recorder>();
  c.addComponent<Recorder>();
  step();
  journal().clear();
  world.destroy(p);
  // Ref and journal alike show nothing yet: the object is only marked, and its children go with it
  // at the sweep.
  EXPECT_TRUE(journal().empty());  // callbacks at the sweep, not at once
  step();
  EXPECT_EQ(countOf("p.OnDestroy"), 1);
  EXPECT_EQ(countOf("c.OnDestroy"), 1);
  EXPECT_EQ(countOf("p.Update"), 0);  // marked: no more callbacks
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(ObjectsTest, DestroyingOneComponentKeepsTheObject) {
  GameObject& g = world.createObject("g");
  Recorder& r = g.addComponent<Recorder>();
  step();
  world.destroy(r);
  step();
  EXPECT_EQ(g.getComponent<Recorder>(), nullptr);
  // The object must outlive its component; g is still used after the step, which is valid only for
  // that reason.
  EXPECT_TRUE(Ref<GameObject>(g));
  EXPECT_EQ(countOf("g.OnDestroy"), 1);
}

TEST_F(ObjectsTest, FindsByClassTagNameAndPath) {
  GameObject& root = world.createObject("Canvas");
  GameObject& panel = world.createObject("PausePanel", &root.transform());
  panel.setTag("Player");
  panel.addComponent<Unit>();
  GameObject& hidden = world.createObject("Hidden", &root.transform());
  hidden.setActive(false);
  hidden.addComponent<Recorder>();

  EXPECT_EQ(world.findObjectOfType<Unit>(), panel.getComponent<Unit>());
  // Hidden has the only Recorder, so a null result here can only come from its being inactive.
  EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);  // inactive objects are not searched
  EXPECT_EQ(world.findWithTag("Player"), &panel);
  EXPECT_EQ(world.find("PausePanel"), &panel);
  EXPECT_EQ(world.find("Canvas/PausePanel"), &panel);
  EXPECT_EQ(world.find("Canvas/Hidden"), nullptr);
  // Unlike find(), findByPath also reaches inactive objects.
  EXPECT_EQ(world.findByPath("Canvas/Hidden"), &hidden);
  EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
  // Passing true makes the search include inactive children.
  EXPECT_NE(root.getComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(root.transform().getChild(1).gameObject().name(), "Hidden");
  EXPECT_EQ(root.transform().find("PausePanel"), &panel.transform());
}

TEST_F(ObjectsTest, AWalkOverActiveObjectsMayCreateObjects) {
  // A walk that makes an object per visit (a sound for each shot it sees)
  // grows the object list under it many times over.
  for (int i = 0; i < 40; ++i) world.createObject("Shot" + std::to_string(i));
  std::vector<std::string> seen;
  world.forEachActiveObject([&](GameObject& g) {
    seen.push_back(g.name());
    world.createObject("Sound");
  });
  ASSERT_EQ(seen.size(), 40u) << "objects made during the walk are not visited";
  EXPECT_EQ(seen.back(), "Shot39");
  EXPECT_EQ(world.objectCount(), 80u);
}

// Its destructor notes its object's name: the order in which objects are freed.
struct FreeNote : Component {
  KESTREL_COMPONENT(FreeNote)
  std::vector<std::string>* freed = nullptr;
  std::string name;
  ~FreeNote() override {
    if (freed) freed->push_back(name);
  }
};

TEST_F(ObjectsTest, FreedObjectsLeaveTheOthersInCreationOrder) {
  // Freed objects leave holes in the world's list that are closed up later:
  // walks, searches and counts must not see them, order must hold across
  // both, and objects are freed in creation order whatever the order of
  // their destruction.
  std::vector<std::string> freed;
  std::vector<GameObject*> all;
  auto make = [&](const std::string& name) {
    GameObject& g = world.createObject(name);
    FreeNote& n = g.addComponent<FreeNote>();
    n.freed = &freed;
    n.name = name;
    all.push_back(&g);
  };
  for (int i = 0; i < 200; ++i) make("o" + std::to_string(i));
  std::vector<std::string> expected;
  for (GameObject* g : all) expected.push_back(g->name());

  struct Round {
    const char* what;
    int count, every;  // destroys up to `count` of the objects left, every `every`-th of them
    int made;          // made after the round's frame
  };
  // A few at a time leave holes, closed up once they are half the list; many
  // at once are dropped in one walk.
  const Round rounds[] = {
      {"a few holes", 40, 5, 0},
      {"more holes", 39, 4, 0},
      {"holes closed up", 30, 4, 2},
      {"a few after closing up", 5, 10, 0},
      {"many at once", 60, 1, 3},
      {"a few after one walk", 3, 7, 0},
      {"every one left, then new ones", 1000, 1, 2},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.what);
    std::vector<GameObject*> left;
    for (GameObject* g : all)
      if (g) left.push_back(g);
    std::vector<std::string> gone;
    for (size_t i = 0; i < left.size() && static_cast<int>(gone.size()) < r.count; i += r.every)
      gone.push_back(left[i]->name());
    // Destroyed last first: freed first first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (*it && std::count(gone.begin(), gone.end(), (*it)->name()) > 0) {
        world.destroy(**it);
        *it = nullptr;
      }
    }
    std::erase_if(expected,
                  [&](const std::string& n) { return std::count(gone.begin(), gone.end(), n) > 0; });
    freed.clear();
    step();
    EXPECT_EQ(freed, gone) << "freed in creation order";
    for (int i = 0; i < r.made; ++i) {
      make("new" + std::to_string(all.size()));
      expected.push_back(all.back()->name());
    }
    std::vector<std::string> walk;
    world.forEachActiveObject([&](GameObject& g) { walk.push_back(g.name()); });
    EXPECT_EQ(walk, expected);
    EXPECT_EQ(world.objectCount(), expected.size());
    EXPECT_EQ(world.roots().size(), expected.size());
    EXPECT_EQ(world.findObjectsOfType<FreeNote>().size(), expected.size());
    ASSERT_FALSE(gone.empty());
    EXPECT_EQ(world.find(gone.front()), nullptr);
    EXPECT_EQ(world.findByPath(gone.back()), nullptr);
    EXPECT_NE(world.find(expected.back()), nullptr);
    EXPECT_NE(world.find(expected.front()), nullptr);
  }
  freed.clear();
  world.clear(false);
  EXPECT_EQ(freed, expected);
  EXPECT_EQ(world.objectCount(), 0u);
}

// The walk of one layer sees what the walk of every object sees on that
// layer, in the same order, through layer changes, copies of a template,
// switched-off objects and both ways holes are closed.
TEST_F(ObjectsTest, TheWalkOfOneLayerMatchesTheFullWalkFilteredByLayer) {
  GameObject& shotTemplate = world.createTemplate("ShotTemplate");
  shotTemplate.setLayer(3);
  std::vector<GameObject*> all;
  for (int i = 0; i < 120; ++i) {
    GameObject& g =
        i % 3 == 0 ? world.instantiate(shotTemplate) : world.createObject("o" + std::to_string(i));
    if (i % 7 == 0) g.setLayer(5);
    all.push_back(&g);
  }
  auto layerWalk = [&](int layer) {
    std::vector<const GameObject*> seen;
    world.forEachActiveObjectOnLayer(layer, [&](const GameObject& g) { seen.push_back(&g); });
    return seen;
  };
  auto filteredWalk = [&](int layer) {
    std::vector<const GameObject*> seen;
    world.forEachActiveObject([&](const GameObject& g) {
      if (g.layer() == layer) seen.push_back(&g);
    });
    return seen;
  };
  struct Round {
    const char* what;
    int every;    // destroys every `every`-th object left (0: none)
    int relayer;  // then moves every `relayer`-th one left to layer 3 (0: none)
  };
  const Round rounds[] = {
      {"as made", 0, 0},         {"a few holes", 9, 0},  {"moved onto the layer", 0, 4},
      {"holes closed up", 2, 0}, {"many at once", 1, 5},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.what);
    for (size_t i = 0; r.every > 0 && i < all.size(); i += static_cast<size_t>(r.every)) {
      world.destroy(*all[i]);
      all[i] = nullptr;
    }
    std::erase(all, nullptr);
    step();
    for (size_t i = 0; r.relayer > 0 && i < all.size(); i += static_cast<size_t>(r.relayer))
      all[i]->setLayer(3);
    for (int i = 0; i < 6; ++i) all.push_back(&world.instantiate(shotTemplate));
    if (!all.empty()) all.front()->setActive(false);
    for (int layer : {0, 3, 5}) EXPECT_EQ(layerWalk(layer), filteredWalk(layer)) << "layer " << layer;
    EXPECT_FALSE(layerWalk(3).empty());
  }
  // Made during the walk: not visited; moved off the layer ahead of the walk: passed.
  const auto before = layerWalk(3);
  ASSERT_GE(before.size(), 2u);
  GameObject* last = all.back();
  ASSERT_EQ(last->layer(), 3);
  std::vector<const GameObject*> seen;
  world.forEachActiveObjectOnLayer(3, [&](const GameObject& g) {
    seen.push_back(&g);
    if (seen.size() == 1) {
      last->setLayer(0);
      world.instantiate(shotTemplate);
    }
  });
  EXPECT_EQ(seen.size(), before.size() - 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), last), 0);
}

TEST_F(ObjectsTest, WorldPoseFollowsParents) {
  GameObject& p = world.createObject("p");
  p.transform().setPosition(Vector3(0, 10, 0));
  p.transform().setEulerAngles(Vector3(0, 90, 0));
  GameObject& c = world.createObject("c", &p.transform());
  c.transform().setLocalPosition(Vector3(0, 0, 5));
  // Yaw 90 turns the parent's +z into world +x, so local (0, 0, 5) lands at (5, 10, 0).
  EXPECT_TRUE(approxEqual(c.transform().position(), Vector3(5, 10, 0)));
  EXPECT_TRUE(approxEqual(c.transform().forward(), Vector3(1, 0, 0)));

  // Re-parenting keeps the world pose unless asked otherwise.
  c.transform().setParent(nullptr);
  EXPECT_TRUE(approxEqual(c.transform().position(), Vector3(5, 10, 0)));
  c.transform().setParent(&p.transform(), false);
  // With false the local numbers are kept and the world pose changes instead: under this parent,
  // (5, 10, 0) now lies at (0, 20, -5) in the world.
  EXPECT_TRUE(approxEqual(c.transform().localPosition(), Vector3(5, 10, 0)));
}

TEST_F(ObjectsTest, LookAtFacesThePointWithWorldUp) {
  GameObject& g = world.createObject("g");
  g.transform().setPosition(Vector3(1, 0, 1));
  // The target is 10 units along -z at the same height, so the turn is a pure yaw of 180 degrees
  // and up stays level.
  g.transform().lookAt(Vector3(1, 0, -9));
  EXPECT_TRUE(approxEqual(g.transform().forward(), Vector3(0, 0, -1)));
  EXPECT_TRUE(approxEqual(g.transform().up(), Vector3(0, 1, 0)));
  EXPECT_NEAR(g.transform().eulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(ObjectsTest, NonFinitePoseIsRefused) {
  GameObject& g = world.createObject("g");
  g.transform().setPosition(Vector3(1, 2, 3));
  g.transform().setPosition(Vector3(mathf::kInfinity, 0, 0));
  // The whole vector is dropped, not just its infinite part, so the earlier position stands and a
  // single error is logged.
  EXPECT_EQ(g.transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(log.errors(), 1);
}

TEST_F(ObjectsTest, SceneLoadKeepsPersistentObjectsAndWakesTheNewSceneFirst) {
  int built = -1;
  // Stands in for reading a scene file: it puts one recording object named after the index into
  // the world. It returns true to report that the scene was built.
  world.setSceneBuilder([&](World& w, int index) {
    built = index;
    GameObject& g = w.createObject("scene" + std::to_string(index));
    g.addComponent<Recorder>();
    // Creation callbacks wait until the whole scene is built.
    EXPECT_EQ(countOf(g.name() + ".Awake"), 0);
    return true;
  });
  GameObject& keeper = world.createObject("keeper");
  world.dontDestroyOnLoad(keeper);
  world.createObject("doomed").addComponent<Recorder>();
  ASSERT_TRUE(world.loadSceneNow(1));
  EXPECT_EQ(built, 1);
  // Awake had not run while the builder was active, so it was held back and then delivered before
  // loadSceneNow returned.
  EXPECT_EQ(countOf("scene1.Awake"), 1);
  EXPECT_EQ(countOf("doomed.OnDestroy"), 1);
  // Only objects marked with dontDestroyOnLoad survive the change; doomed was not marked and got
  // its OnDestroy.
  EXPECT_TRUE(Ref<GameObject>(keeper));

  // A load asked for during a frame happens at its end.
  world.loadScene(2);
  EXPECT_EQ(built, 1);
  step();
  EXPECT_EQ(built, 2);
  EXPECT_EQ(world.sceneIndex(), 2);
  EXPECT_EQ(world.find("scene1"), nullptr);
  EXPECT_NE(world.find("scene2"), nullptr);

  world.loadScene(7);
  // No frame has run since the request, so the refusal of index 7 is logged by loadScene itself.
  EXPECT_EQ(log.errors(), 1);
}

}  // namespace
}  // namespace kestrel::test
