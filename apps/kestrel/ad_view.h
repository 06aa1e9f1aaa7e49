#pragma once
// The local ad stand-ins on screen, as retained UI the renderer already draws:
// a canvas of its own, kept across scene loads and sorted over the game's
// canvases (under the save notice, which must stay readable), with the mission
// canvas's reference size and scaling.
//
// Banners are strips at their corner or edge of the safe area, marked as ads.
// They catch no clicks, as the game has no use for a banner's click and a
// button there would also be a stop for the arrow keys.
//
// A full-screen ad is a dark veil over the whole screen that swallows the
// clicks meant for the game (it is the topmost button everywhere, so neither a
// pointer nor the arrow keys reach a button under it), the ad itself in the
// middle (a click on it is a click-through) and a close control in the top
// right corner: "Skip" for an interstitial or a video before its end, "Close"
// for a rewarded video (which then pays nothing) and for any ad after its end.
//
// The view says it presents the screen, so a finished ad waits for the player.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
class LocalAdScreen;
class World;
}  // namespace kestrel

namespace kestrel::app {

// The buttons' target: remembers what was clicked until the view reads it.
class AdViewControls : public Component {
  KESTREL_COMPONENT(AdViewControls)
 public:
  void Pressed(const std::string& button) { pressed.push_back(button); }
  std::vector<std::string> pressed;

  static void describe(TypeBuilder<AdViewControls>& b) { KESTREL_METHOD(b, Pressed); }
};

class AdView {
 public:
  static constexpr int kSortOrder = 900;  // over the game, under the save notice (1000)
  // Reference pixels (1280 x 720): the standard banner, and the full-width one's height.
  static constexpr float kBannerWidth = 320, kBannerHeight = 50;
  static constexpr float kBodyWidth = 720, kBodyHeight = 340;
  static constexpr float kCloseWidth = 150, kCloseHeight = 52, kCloseMargin = 16;
  // The buttons' object names (unique, so an input script can click them).
  static constexpr const char* kVeil = "AdVeil";
  static constexpr const char* kBody = "AdBody";
  static constexpr const char* kClose = "AdClose";

  explicit AdView(World& world);

  // Answers the clicks and back presses since the last call, then shows what
  // `screen` holds (null: nothing, as with real ad clients). Once a frame,
  // after the world's frame.
  void show(LocalAdScreen* screen);
  // The player's back key (Escape, the controller's B or Back): closes the
  // full-screen ad at the next show().
  void back() { backPressed_ = true; }
  // A full-screen ad is drawn: the game gets none of the player's input.
  bool covering() const;
  // Told each answer show() gives the screen ("close", "through"), for the replay.
  std::function<void(const char* answer)> onAnswer;

  // The objects, for tests (null once destroyed).
  GameObject* root() const { return root_.get(); }
  std::vector<UIRect*> bannerRects() const;  // the visible ones, in the screen's order
  std::vector<Text*> bannerLabels() const;
  UIRect* veilRect() const { return veilRect_.get(); }
  UIRect* bodyRect() const { return bodyRect_.get(); }
  Button* closeButton() const { return close_.get(); }
  Text* closeCaption() const { return closeCaption_.get(); }
  Text* countdown() const { return countdown_.get(); }
  Text* network() const { return network_.get(); }

 private:
  struct BannerSlot {
    Ref<UIRect> rect;
    Ref<Text> label;
  };
  void showBanners(const LocalAdScreen& screen);
  void showFullScreen(const LocalAdScreen* screen);

  World& world_;
  Ref<GameObject> root_, banners_, fullScreen_;
  Ref<AdViewControls> controls_;
  std::vector<BannerSlot> slots_;
  Ref<UIRect> veilRect_, bodyRect_, progressRect_;
  Ref<Button> close_;
  Ref<Text> network_, unit_, reward_, countdown_, closeCaption_;
  bool backPressed_ = false;
};

}  // namespace kestrel::app
