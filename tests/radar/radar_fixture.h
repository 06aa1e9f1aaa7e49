#pragma once
// A mission hub with a flown helicopter and the radar on a canvas: a 200 x 200
// panel whose inner map keeps 10 UI units inside it (radius 90), the arrow and
// the marker group in it. Marked objects are made with mark().

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "platform/core/screen.h"
#include "platform/runner/launch_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "radar/inner_map.h"
#include "radar/map_arrow.h"
#include "radar/map_canvas_controller.h"
#include "radar/map_marker.h"
#include "radar/marker_group.h"
#include "support/world_fixture.h"

namespace kestrel::test {

struct RadarOptions {
  bool panelShown = true;  // false: hidden, as the mission's play panel is until the mission starts
  bool player = true;      // false: the hub has no helicopter to fly
  bool children = true;    // false: the panel has no inner map, arrow or marker group
};

// A picture known by name only (the radar never reads its pixels).
inline Asset<Picture> testPicture(const char* name) {
  auto p = std::make_shared<Picture>();
  p->name = name;
  p->width = p->height = 16;
  return Asset<Picture>(p);
}

class RadarTest : public WorldTest {
 protected:
  static constexpr float kRadius = 90;

  RadarTest() {
    Screen::setSize(1280, 720);
    MainMenuManager::resetHandOff();
    LaunchSettings::current() = {};
  }

  // Builds the hub and the radar.
  void build(RadarOptions o = {}) {
    {
      World::CreationBatch batch(world);
      GameObject& helis = world.createObject("AllHelisParent");
      if (o.player) player = &world.createObject("Heli", &helis.transform());
      GameObject& hub = world.createObject("GameManager");
      gm = &hub.addComponent<GameManager>();
      gm->AllHelisParent = helis;
      gm->SpriteMarker = testPicture("SpriteMarker");
      GameObject& canvas = world.createObject("Canvas");
      canvas.addComponent<Canvas>();
      playPanel = &world.createObject("GamePlayPanel", &canvas.transform());
      playPanel->setActive(o.panelShown);
      panel = &world.createObject("Radar", &playPanel->transform());
      panel->addComponent<UIRect>().size = {200, 200};
      map = &panel->addComponent<MapCanvasController>();
      gm->mapCanvasController = {map};
      if (o.children) addChildren(*panel);
    }
    // The hub's own start stops at its first missing panel; the radar needs
    // only the flown helicopter and the hub's list.
    step();
    log.clear();
  }
  void addChildren(GameObject& radar) {
    GameObject& inner = world.createObject("InnerMap", &radar.transform());
    inner.addComponent<UIRect>().stretch(10);
    innerMap = &inner.addComponent<InnerMap>();
    GameObject& a = world.createObject("Arrow", &inner.transform());
    a.addComponent<UIRect>().size = {20, 20};
    arrow = &a.addComponent<MapArrow>();
    GameObject& g = world.createObject("MarkerGroup", &inner.transform());
    g.addComponent<UIRect>().stretch();
    group = &g.addComponent<MarkerGroup>();
  }

  MapMarker& mark(Vector3 position, float size = 10) {
    GameObject& o = world.createObject("Target");
    o.transform().setPosition(position);
    MapMarker& m = o.addComponent<MapMarker>();
    m.markerSize = size;
    return m;
  }
  // The error lines written, one a line, for messages.
  std::string errorLines() const {
    std::string out;
    for (const auto& l : log.lines())
      if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }
  UIRect& iconRect(const MapMarker& m) { return *m.markerImage->gameObject().getComponent<UIRect>(); }
  Vector2 iconPos(const MapMarker& m) { return iconRect(m).localPosition; }
  float opacity(const MapMarker& m) { return m.markerImage->color.a; }
  // Where the player is, facing `yaw` degrees right of +z.
  void placePlayer(Vector3 at, float yaw = 0) {
    player->transform().setPosition(at);
    player->transform().setEulerAngles({0, yaw, 0});
  }

  GameObject* player = nullptr;
  GameManager* gm = nullptr;
  GameObject* playPanel = nullptr;
  GameObject* panel = nullptr;
  MapCanvasController* map = nullptr;
  InnerMap* innerMap = nullptr;
  MapArrow* arrow = nullptr;
  MarkerGroup* group = nullptr;
};

}  // namespace kestrel::test
