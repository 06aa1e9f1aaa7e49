// The local ad stand-ins drawn by the window: banners at their corners of the
// safe area, and a full-screen ad that takes the whole screen and the player's
// input until it is closed, driven through the desktop's own input (SDL
// events made by hand, no devices).

#include "ad_view.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/screen.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/pad_navigator.h"
#include "platform/input/input.h"
#include "platform/input/keycode.h"
#include "platform/services/local_ad_screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_fixture.h"

namespace kestrel::app {
namespace {

class AdViewTest : public test::UiTest {
 protected:
  AdViewTest() {
    Input::reset();
    devices.onOverlayBack = [this] { view.back(); };  // as the window wires them
  }
  ~AdViewTest() override {
    Screen::setSafeAreaInsets({});
    Input::reset();
  }

  static Vector2 centre(const UIRect& r) { return r.screenRect().center(); }
  void click(Vector2 at) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
      devices.handle(e, world, 1);
    }
  }
  void press(SDL_Keycode sym) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.sym = sym;
      devices.handle(e, world, 1);
    }
  }
  // One frame as the window runs it: input under the overlay the view asked for, the world, the view.
  void frame(float seconds = kFrame) {
    screen.advance(seconds);
    view.show(&screen);
    Input::beginFrame();
    devices.setOverlay(world, view.covering());
  }
  void open(LocalAdScreen::Kind kind, bool rewarded) {
    LocalAdScreen::FullScreen ad;
    ad.kind = kind;
    ad.network = "First network";
    ad.adUnit = "local-test/interstitial";
    ad.length = 5;
    ad.rewarded = rewarded;
    ASSERT_TRUE(screen.open(ad, {nullptr, [this](bool completed) { closed.push_back(completed); },
                                 [this] { ++clickedThrough; }}));
    frame(0);
  }

  LocalAdScreen screen;
  AdView view{world};
  desktop::DesktopInput devices;
  std::vector<bool> closed;  // each close: whether the ad had run its time
  int clickedThrough = 0;
};

TEST_F(AdViewTest, BannersSitAtTheirCornerOrEdgeOfTheSafeAreaAtAnyWindowShape) {
  struct Case {
    AdPosition position;
    Vector2 corner;  // of the safe area, x right and y down, 0..1
  };
  const Case cases[] = {{AdPosition::Top, {0.5f, 0}},     {AdPosition::Bottom, {0.5f, 1}},
                        {AdPosition::TopLeft, {0, 0}},    {AdPosition::TopRight, {1, 0}},
                        {AdPosition::BottomLeft, {0, 1}}, {AdPosition::BottomRight, {1, 1}}};
  struct Shape {
    int width, height;
    ScreenInsets insets;  // a notch and a home bar on the wide one
  };
  const Shape shapes[] = {{800, 600, {}}, {2560, 1080, {60, 24, 40, 12}}};
  for (const Shape& shape : shapes) {
    Screen::setSize(shape.width, shape.height);
    Screen::setSafeAreaInsets(shape.insets);
    const Rect safe{static_cast<float>(shape.insets.left), static_cast<float>(shape.insets.top),
                    static_cast<float>(shape.width - shape.insets.left - shape.insets.right),
                    static_cast<float>(shape.height - shape.insets.top - shape.insets.bottom)};
    const float scale = view.root()->getComponent<Canvas>()->scaleFactor();
    for (const Case& c : cases)
      for (AdSize size : {AdSize::Banner, AdSize::SmartBanner}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                     adPositionName(c.position) + " " + adSizeName(size));
        const int id = screen.addBanner({c.position, size, "kestrel/menu-banner"});
        screen.setBannerVisible(id, true);
        view.show(&screen);
        ASSERT_EQ(view.bannerRects().size(), 1u);
        const Rect r = view.bannerRects()[0]->screenRect();
        const float w = size == AdSize::SmartBanner ? safe.width : AdView::kBannerWidth * scale;
        EXPECT_NEAR(r.width, w, 0.5f);
        EXPECT_NEAR(r.height, AdView::kBannerHeight * scale, 0.5f);
        // The banner's own corner on the safe area's (a full-width one spans it).
        const float x = size == AdSize::SmartBanner ? safe.x : safe.x + c.corner.x * (safe.width - w);
        EXPECT_NEAR(r.x, x, 0.5f);
        EXPECT_NEAR(r.y, safe.y + c.corner.y * (safe.height - r.height), 0.5f);
        EXPECT_EQ(view.bannerLabels()[0]->text, "AD \xc2\xb7 kestrel/menu-banner");
        screen.removeBanner(id);
        view.show(&screen);
        EXPECT_TRUE(view.bannerRects().empty());
      }
  }
}

TEST_F(AdViewTest, AFullScreenAdCoversTheScreenCountsDownAndClosesOnItsControl) {
  struct Case {
    const char* name;
    LocalAdScreen::Kind kind;
    bool rewarded;
    const char* controlBeforeTheEnd;
    float closeAfter;  // seconds
    bool completed;
  };
  const Case cases[] = {
      {"interstitial skipped", LocalAdScreen::Kind::Interstitial, false, "Skip", 4.2f, false},
      {"interstitial watched", LocalAdScreen::Kind::Interstitial, false, "Skip", 8, true},
      {"rewarded video left early", LocalAdScreen::Kind::RewardedVideo, true, "Close", 4.5f, false},
      {"rewarded video watched", LocalAdScreen::Kind::RewardedVideo, true, "Close", 6, true},
  };
  Screen::setSize(1024, 768);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closed.clear();
    open(c.kind, c.rewarded);
    ASSERT_TRUE(view.covering());
    const Rect veil = view.veilRect()->screenRect();
    EXPECT_EQ(veil.x, 0);
    EXPECT_EQ(veil.y, 0);
    EXPECT_EQ(veil.width, 1024);
    EXPECT_EQ(veil.height, 768);
    EXPECT_EQ(view.countdown()->text, "Ad ends in 5 s");
    EXPECT_EQ(view.closeCaption()->text, c.controlBeforeTheEnd);
    frame(2.2f);
    EXPECT_EQ(view.countdown()->text, "Ad ends in 3 s");
    frame(c.closeAfter - 2.2f);
    EXPECT_EQ(view.countdown()->text, c.completed ? "Ad finished" : "Ad ends in 1 s");
    EXPECT_EQ(view.closeCaption()->text, c.completed ? "Close" : c.controlBeforeTheEnd);
    EXPECT_TRUE(screen.presented());
    EXPECT_TRUE(closed.empty()) << "a presented ad waits for the player";
    click(centre(*view.closeButton()->gameObject().getComponent<UIRect>()));
    frame();
    EXPECT_EQ(closed, std::vector<bool>{c.completed});
    EXPECT_FALSE(view.covering());
  }
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(AdViewTest, UnderTheAdTheGamesButtonsCannotBeReachedAndTheBackKeyClosesIt) {
  // The view is kept across the game's scene loads.
  world.setSceneCount(1);
  world.setSceneBuilder([](World&, int) { return true; });
  ASSERT_TRUE(world.loadSceneNow(0));
  GameObject& game = canvas("GameCanvas", 100);
  Button& middle = button("Middle", game, {200, 60});
  Button& corner = button("Corner", game, {200, 60}, {-500, -300});
  open(LocalAdScreen::Kind::Interstitial, false);
  ASSERT_TRUE(view.covering());

  // Clicks meant for the game land on the ad: its body in the middle, the veil elsewhere.
  for (const Button* b : {&middle, &corner}) click(centre(*b->gameObject().getComponent<UIRect>()));
  frame();
  EXPECT_TRUE(clicks().names.empty());
  EXPECT_EQ(clickedThrough, 1);
  // The arrows stop only at the ad's own controls, the close control first.
  EXPECT_EQ(desktop::PadNavigator::buttons(world),
            (std::vector<Button*>{view.closeButton(), view.bodyRect()->gameObject().getComponent<Button>()}));
  press(SDLK_DOWN);
  press(SDLK_DOWN);
  press(SDLK_RETURN);  // on the ad itself
  click(centre(*view.bodyRect()));
  frame();
  EXPECT_EQ(clickedThrough, 3);
  EXPECT_TRUE(view.covering());

  // Escape closes the ad, and the game never sees it (its back key reads the release).
  press(SDLK_ESCAPE);
  EXPECT_FALSE(Input::getKeyDown(keycode::kEscape) || Input::getKeyUp(keycode::kEscape));
  frame();
  EXPECT_EQ(closed, std::vector<bool>{false});
  EXPECT_FALSE(view.covering());

  // Then the game is the player's again: Enter on the close control, once the next ad is up.
  click(centre(*middle.gameObject().getComponent<UIRect>()));
  EXPECT_EQ(clicks().names, std::vector<std::string>{"Middle"});
  open(LocalAdScreen::Kind::Video, false);
  press(SDLK_DOWN);
  press(SDLK_RETURN);
  frame();
  EXPECT_EQ(closed, (std::vector<bool>{false, false}));
  EXPECT_EQ(clicks().names.size(), 1u);
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace kestrel::app
