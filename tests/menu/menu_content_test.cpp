// The menu scene against the mission scene it hands over to: one hangar
// helicopter per player helicopter (the same models in the same order), one
// level button per level, a price for each, and every button named after
// what it sends so scripts and players reach the same place.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu/menu_widgets.h"
#include "menu_fixture.h"
#include "platform/render/model_renderer.h"

namespace kestrel::test {
namespace {

// The helicopter model of each child of `parent`: the first ModelRenderer in
// its hierarchy whose model is a helicopter ("heli_...").
std::vector<std::string> heliModels(GameObject& parent) {
  std::vector<std::string> models;
  for (int i = 0; i < parent.transform().childCount(); ++i) {
    std::string found;
    std::vector<Transform*> stack{&parent.transform().getChild(i)};
    while (!stack.empty() && found.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      if (const ModelRenderer* r = t->gameObject().getComponent<ModelRenderer>(); r && r->model)
        if (r->model->name().rfind("heli_", 0) == 0) found = r->model->name();
      for (int c = t->childCount() - 1; c >= 0; --c) stack.push_back(&t->getChild(c));
    }
    models.push_back(found);
  }
  return models;
}

TEST_F(MenuTest, TheHangarAndTheLevelsMatchTheMissionScene) {
  ASSERT_TRUE(world.loadSceneNow(kMissionScene));
  const std::vector<std::string> missionHelis = heliModels(object("AllHelisParent"));
  const int missionLevels = object("AllLevelsParent").transform().childCount();
  ASSERT_EQ(missionHelis.size(), 4u);
  ASSERT_GE(missionLevels, 12);

  enterMenu();
  MainMenuManager& m = *menu();
  EXPECT_EQ(heliModels(*m.AllWeaponsParent), missionHelis);
  ASSERT_EQ(m.AllLevelsParent->transform().childCount(), missionLevels);
  for (int i = 0; i < missionLevels; ++i) {
    GameObject& level = m.AllLevelsParent->transform().getChild(i).gameObject();
    EXPECT_EQ(level.name(), "Level" + std::to_string(i + 1));
    const ButtonMessage* sends = level.getComponent<ButtonMessage>();
    ASSERT_NE(sends, nullptr) << level.name();
    EXPECT_EQ(sends->message, "13");
    EXPECT_EQ(sends->target.get(), &m.gameObject());
  }
  // Helicopter 0 is free; each other one takes several rewarded videos of 500.
  ASSERT_GE(m.PricesOfHeli.size(), missionHelis.size());
  EXPECT_EQ(m.PricesOfHeli[0], 0);
  for (size_t i = 1; i < missionHelis.size(); ++i) EXPECT_GE(m.PricesOfHeli[i], 3 * 500) << i;
  // Each hangar helicopter says what it is.
  for (int i = 0; i < m.AllWeaponsParent->transform().childCount(); ++i) {
    const HangarDisplay* d =
        m.AllWeaponsParent->transform().getChild(i).gameObject().getComponent<HangarDisplay>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->displayName.empty()) << i;
  }
}

TEST_F(MenuTest, EveryDispatcherButtonIsNamedAfterANameTheMenuAnswers) {
  enterMenu();
  std::set<std::string> names;
  // Inactive panels too: walk every object under the canvas.
  std::vector<Transform*> stack{&object("Canvas").transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (int c = 0; c < t->childCount(); ++c) stack.push_back(&t->getChild(c));
    const Button* b = t->gameObject().getComponent<Button>();
    if (!b || b->target.get() != &menu()->gameObject()) continue;
    names.insert(t->gameObject().name());
  }
  const std::set<std::string> expected = {"1", "2",  "3",  "4",  "5",  "6", "7",
                                          "8", "10", "11", "12", "14", "15"};
  EXPECT_EQ(names, expected);
  log.clear();
  for (const std::string& n : names)
    if (n != "10") menu()->OnButtonClick(n);  // "10" would quit
  EXPECT_EQ(log.count("Assign button name or number"), 0);
}

}  // namespace
}  // namespace kestrel::test
