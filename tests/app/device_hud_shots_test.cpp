// The play panel as the real kestrel draws it at 4:3, 16:9 and 21:9, for
// keyboard play (nothing has touched the screen): the on-screen pads are
// gone from the view and each weapon carried has a key hint in the
// bottom-right corner; with hud.touchControls "on" the pads are back and the
// hints gone.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "kestrel_shot.h"

namespace kestrel::app {
namespace {

constexpr const char* kPad = "Canvas/GamePlayPanel/ButtonsControl/ClimbPad";
constexpr const char* kHints = "Canvas/GamePlayPanel/DeviceHud/";

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{800, 600}, {1920, 1080}, {2560, 1080}};

bool shoot(Size s, const std::string& settings, Shot& shot) {
  // Long enough after the start for a fade, were one under way.
  return takeShot(s.w, s.h, 60, {"--scene", "2", "--level", "1", "--heli", "0"}, "@5 click 1\n", shot, {},
                  settings);
}

std::vector<const nlohmann::json*> hints(const Shot& shot) {
  std::vector<const nlohmann::json*> out;
  for (const auto& i : shot.items) {
    const std::string object = i["object"];
    if (object.rfind(kHints, 0) == 0 && object.find('/', std::string(kHints).size()) == std::string::npos &&
        i["kind"] == "quad")
      out.push_back(&i);
  }
  return out;
}

TEST(DeviceHudShots, KeyboardPlayShowsKeyHintsInsteadOfThePadsAndThePinBringsThemBack) {
  NEEDS_A_WINDOW();
  for (Size s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    Shot keys, pinned;
    ASSERT_TRUE(shoot(s, {}, keys)) << keys.err;
    ASSERT_TRUE(shoot(s, R"({"hud.touchControls": "on"})", pinned)) << pinned.err;
    expectInsideWindow(keys, s.w, s.h);

    // The pad's place: the pad's own colour when pinned, the view behind it with the keyboard.
    const nlohmann::json* pad = pinned.item(kPad);
    ASSERT_NE(pad, nullptr);
    const auto [px, py] = centre(*pad);
    const unsigned char *a = keys.at(px, py), *b = pinned.at(px, py);
    EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 40)
        << "the pad looks the same with the keyboard as pinned on";

    // Five hints for the free helicopter's five weapons, at the right edge, low on the screen.
    const auto shown = hints(keys);
    EXPECT_EQ(shown.size(), 5u);
    for (const nlohmann::json* h : shown) {
      const auto [x, y] = centre(*h);
      EXPECT_GT(x, s.w * 3 / 4) << (*h)["object"];
      EXPECT_GT(y, s.h / 2) << (*h)["object"];
      // A light key cap on the dark hint.
      const nlohmann::json* cap = keys.item(std::string((*h)["object"]) + "/KeyCap");
      ASSERT_NE(cap, nullptr);
      const nlohmann::json* name = keys.item(std::string((*h)["object"]) + "/Name", "text");
      ASSERT_NE(name, nullptr);
      // Top-left corners, clear of the letters.
      auto cornerLuma = [&](const nlohmann::json& item) {
        const auto& c = item["corners"][0];
        return keys.luma(c[0].get<int>() + 3, c[1].get<int>() + 3);
      };
      EXPECT_GT(cornerLuma(*cap), 150) << (*h)["object"];
      EXPECT_LT(cornerLuma(*name), 110) << (*h)["object"];
    }
    EXPECT_TRUE(hints(pinned).empty()) << "no hints while the fire buttons show";
  }
}

}  // namespace
}  // namespace kestrel::app
