// The mission's briefing, play panel and pause panel as a player sees them,
// rendered by the real kestrel at 4:3, 16:9 and 21:9: everything the UI draws
// lies inside the window, the veils cover all of it, the panels' own buttons
// are there, and the health bar is drawn where the layout says.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kestrel_shot.h"

namespace kestrel::app {
namespace {

// Mean brightness of a band of the picture.
double luma(const Shot& shot, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += shot.luma(x, y);
  return sum / ((x1 - x0) * (y1 - y0));
}

struct View {
  const char* name;
  const char* script;
  std::vector<std::string> mustDraw;
  const char* veil;  // the panel that dims the scene, or null
};

TEST(LayoutShots, BriefingPlayAndPauseFitTheWindowAt4by3And16by9And21by9) {
  NEEDS_A_WINDOW();
  const View views[] = {
      {"briefing",
       "",
       {"Canvas/BeforeGamePlayPanel/1", "Canvas/BeforeGamePlayPanel/Title"},
       "Canvas/BeforeGamePlayPanel"},
      {"play",
       "@5 click 1\n",
       {"Canvas/GamePlayPanel/HealthSlider", "Canvas/GamePlayPanel/EngineForceView", "Canvas/GamePlayPanel/6",
        "Canvas/GamePlayPanel/ChangeControl", "Canvas/GamePlayPanel/ButtonsControl/ClimbPad",
        "Canvas/GamePlayPanel/FireButtons/MachineGunBtn"},
       nullptr},
      {"pause",
       "@5 click 1\n@10 click 6\n",
       {"Canvas/GamePausePanel/4", "Canvas/GamePausePanel/3"},
       "Canvas/GamePausePanel"},
  };
  for (auto [w, h] : {std::pair{800, 600}, {1280, 720}, {2560, 1080}}) {
    Shot shots[3];
    for (int s = 0; s < 3; ++s) {
      const View& screen = views[s];
      SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
      Shot& shot = shots[s];
      ASSERT_TRUE(takeShot(w, h, 20, {"--scene", "2", "--level", "1", "--heli", "0"}, screen.script, shot));
      ASSERT_EQ(shot.width, w);
      ASSERT_EQ(shot.height, h);
      EXPECT_EQ(shot.screen["width"], w);
      expectInsideWindow(shot, w, h);
      for (const std::string& object : screen.mustDraw)
        EXPECT_TRUE(shot.item(object, nullptr)) << object << " drawn";
      if (screen.veil) {
        const nlohmann::json* veil = shot.item(screen.veil, nullptr);
        ASSERT_TRUE(veil);
        const auto& c = veil->at("corners");
        EXPECT_EQ(c[0], nlohmann::json::array({0, 0}));
        EXPECT_EQ(c[2], nlohmann::json::array({w, h}));
      }
    }
    // The veils dim every edge of the window, not a band across the middle.
    const Shot& play = shots[1];
    const int bw = w / 10, bh = h / 10;
    const int bands[4][4] = {{0, 0, w, bh}, {0, h - bh, w, h}, {0, 0, bw, h}, {w - bw, 0, w, h}};
    for (int s : {0, 2})
      for (const auto& b : bands)
        EXPECT_LT(luma(shots[s], b[0], b[1], b[2], b[3]) + 10, luma(play, b[0], b[1], b[2], b[3]))
            << views[s].name << " dims the band from (" << b[0] << ", " << b[1] << ") at " << w << "x" << h;
    // The health bar's green is on screen where the layout puts the slider.
    const nlohmann::json* bar = play.item("Canvas/GamePlayPanel/HealthSlider", nullptr);
    ASSERT_TRUE(bar);
    const auto [cx, cy] = centre(*bar);
    ASSERT_TRUE(cx >= 0 && cx < w && cy >= 0 && cy < h) << "health bar centre (" << cx << ", " << cy << ")";
    const unsigned char* px = play.at(cx, cy);
    EXPECT_TRUE(px[1] > 150 && px[1] > px[0] + 60 && px[1] > px[2] + 40)
        << "health bar green at (" << cx << ", " << cy << "): " << int(px[0]) << "," << int(px[1]) << ","
        << int(px[2]);
  }
}

}  // namespace
}  // namespace kestrel::app
