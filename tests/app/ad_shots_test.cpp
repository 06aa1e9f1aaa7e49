// The local ad stand-ins in the real kestrel: the menu's banner at the top
// centre, clear of the menu's buttons and cash box, at 4:3 and 21:9; the
// hangar's interstitial and the rewarded video over the whole window until the
// player closes them, skipped before their end and watched after it.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "kestrel_shot.h"

namespace kestrel::app {
namespace {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool apart(const Box& o) const { return x1 <= o.x0 || o.x1 <= x0 || y1 <= o.y0 || o.y1 <= y0; }
};

Box box(const nlohmann::json& item) {
  const auto& c = item["corners"];
  return {c[0][0].get<double>(), c[0][1].get<double>(), c[2][0].get<double>(), c[2][1].get<double>()};
}

// The banner loads a second into the menu (60 frames of the fixed clock).
TEST(AdShots, TheMenusBannerIsAtTheTopCentreClearOfTheMenuAt4by3And21by9) {
  NEEDS_A_WINDOW();
  for (auto [w, h] : {std::pair{800, 600}, {2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Shot run;
    ASSERT_TRUE(takeShot(w, h, 90, {}, "", run));
    const nlohmann::json* banner = run.item("AdScreen/Banners/Banner");
    ASSERT_TRUE(banner);
    const Box b = box(*banner);
    const double scale = std::sqrt(w / 1280.0 * h / 720.0);  // the canvas matches width and height halfway
    EXPECT_NEAR(b.x1 - b.x0, 320 * scale, 1);
    EXPECT_NEAR(b.y1 - b.y0, 50 * scale, 1);
    EXPECT_NEAR((b.x0 + b.x1) / 2, w / 2.0, 1);
    EXPECT_NEAR(b.y0, 0, 0.5);
    // Drawn: the strip's light fill beside its text, over the darker scene.
    EXPECT_GT(run.luma(static_cast<int>(b.x0 + 6 * scale), static_cast<int>((b.y0 + b.y1) / 2)), 200);
    for (const char* name : {"1", "7", "3", "2", "6", "Cash"}) {
      const nlohmann::json* menu = run.item(std::string("Canvas/MainMenuPanel/") + name);
      ASSERT_TRUE(menu) << name;
      EXPECT_TRUE(b.apart(box(*menu))) << name << " under the banner";
    }
  }
}

TEST(AdShots, AFullScreenAdCoversTheWindowUntilThePlayerClosesIt) {
  NEEDS_A_WINDOW();
  // Into the hangar at frame 90; its interstitial is up a second later, for five.
  const std::string hangar = "@90 click 1\n";
  const std::string video = hangar + "@200 click AdClose\n@215 click 15\n";  // then the rewarded video
  struct Case {
    const char* name;
    int width, height, frames;
    std::string script;
    bool covered;      // the ad is on screen in the last frame
    const char* said;  // the rewarded video's result in the log, if any
  };
  const Case cases[] = {
      {"interstitial playing", 800, 600, 200, hangar, true, nullptr},
      {"interstitial waiting after its end", 2560, 1080, 480, hangar, true, nullptr},
      {"interstitial skipped", 1280, 720, 210, video.substr(0, video.find("@215")), false, nullptr},
      {"video skipped", 1280, 720, 270, video + "@260 click AdClose\n", false, "Result was :: Skipped"},
      {"video watched", 800, 600, 600, video + "@590 click AdClose\n", false, "Result was :: Finished"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shot run;
    ASSERT_TRUE(takeShot(c.width, c.height, c.frames, {}, c.script, run));
    const nlohmann::json* veil = run.item("AdScreen/FullScreen/AdVeil");
    EXPECT_EQ(veil != nullptr, c.covered);
    // The band under the game's bottom buttons: the bright hangar buttons, or the veil over them.
    double band = 0;
    int n = 0;
    for (int y = c.height * 88 / 100; y < c.height * 96 / 100; y += 2)
      for (int x = 0; x < c.width; x += 4, ++n) band += run.luma(x, y);
    band /= n;
    if (c.covered) {
      const Box v = box(*veil);
      EXPECT_TRUE(v.x0 <= 0 && v.y0 <= 0 && v.x1 >= c.width && v.y1 >= c.height);
      EXPECT_LT(band, 40);
      EXPECT_TRUE(run.item("AdScreen/FullScreen/AdClose"));
      EXPECT_TRUE(run.item("AdScreen/FullScreen/AdBody"));
    } else {
      EXPECT_GT(band, 60);
      EXPECT_TRUE(run.item("Canvas/GunSelectionPanel/15")) << "back in the hangar";
    }
    if (c.said) {
      EXPECT_NE(run.log.find(c.said), std::string::npos) << run.log;
    }
  }
}

}  // namespace
}  // namespace kestrel::app
