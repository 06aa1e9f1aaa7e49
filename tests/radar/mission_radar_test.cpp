// The radar of the real mission scene, once the scene has one: set up from
// its panel with nothing missing, and clear of every other item of the play
// screen, in both control modes and at every window shape players have.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mission/mission_fixture.h"
#include "platform/core/screen.h"
#include "platform/ui/ui_draw.h"
#include "radar/map_canvas_controller.h"

namespace kestrel::test {
namespace {

constexpr const char* kRadar = "Canvas/GamePlayPanel/Radar";

struct Box {
  float x0, y0, x1, y1;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box boundsOf(const UiDrawItem& item) {
  Box b{item.corners[0].x, item.corners[0].y, item.corners[0].x, item.corners[0].y};
  for (Vector2 c : item.corners) {
    b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
    b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
  }
  return b;
}
bool isRadar(const UiDrawItem& item) { return item.widget->gameObject().path().rfind(kRadar, 0) == 0; }

class MissionRadarTest : public MissionTest {
 protected:
  ~MissionRadarTest() override { Screen::setSize(1280, 720); }

  void SetUp() override {
    enter();
    ASSERT_NE(world.findByPath(kRadar), nullptr) << "the mission scene has no radar";
  }

  // Every radar item against every other visible item drawn now.
  void checkClear(const std::string& what) {
    SCOPED_TRACE(what + " at " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
    std::vector<UiDrawItem> items;
    collectUiDrawItems(world, items);
    std::vector<Box> radar;
    for (const UiDrawItem& i : items)
      if (isRadar(i)) radar.push_back(boundsOf(i));
    ASSERT_FALSE(radar.empty()) << "the radar is drawn";
    for (const UiDrawItem& i : items) {
      if (isRadar(i) || i.color.a <= 0) continue;  // clear panels only hold others
      for (const Box& r : radar)
        EXPECT_FALSE(r.overlaps(boundsOf(i))) << i.widget->gameObject().path() << " under the radar";
    }
  }
};

TEST_F(MissionRadarTest, TheScenesRadarIsWholeAndListedByTheHub) {
  play();
  ASSERT_EQ(gm->mapCanvasController.size(), 1u);
  MapCanvasController* map = MapCanvasController::Instance();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(&map->gameObject(), world.findByPath(kRadar));
  EXPECT_EQ(map->playerTransform.get(), gm->MyPlayer.get());
  EXPECT_TRUE(map->innerMap && map->mapArrow && map->markerGroup);
  EXPECT_GT(map->innerMapRadius, 20) << "room for the markers";
  EXPECT_TRUE(gm->SpriteMarker) << "a default marker picture";
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(MissionRadarTest, TheRadarCoversNoOtherItemOfThePlayScreen) {
  for (auto [w, h] :
       {std::pair{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2400, 1080}, {2560, 1080}}) {
    Screen::setSize(w, h);
    if (gm->CurrentGameState != State::BeforeGamePlay) enter();
    play();
    checkClear("buttons");
    click("ChangeControl");
    step();
    checkClear("joystick, with the mode's note");
  }
}

}  // namespace
}  // namespace kestrel::test
