#pragma once
// The save notice on screen, as retained UI the renderer already draws: a
// canvas of its own, kept across scene loads and sorted over the game's
// canvases, holding a dark panel at the top centre with the title and, in a
// smaller line, the cause. It uses the mission canvas's reference size and
// scaling, so it keeps the game's proportions on any screen and sits between
// the top corners' controls. Panels and texts catch no clicks.

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "save_notice.h"

namespace kestrel {
class World;
}  // namespace kestrel

namespace kestrel::app {

class SaveNoticeView {
 public:
  static constexpr int kSortOrder = 1000;  // over any canvas of the game
  static constexpr float kWidth = 420;     // reference pixels (1280 x 720)
  static constexpr float kHeight = 64;     // with a cause; kTitleOnlyHeight without
  static constexpr float kTitleOnlyHeight = 44;
  static constexpr float kTopMargin = 12;
  static constexpr float kTitleSize = 22, kCauseSize = 16;

  explicit SaveNoticeView(World& world);
  // Makes the screen show `notice` (hidden when it is not visible); call after each update.
  void show(const SaveNotice& notice);

  // The objects, for tests (null once destroyed).
  GameObject* root() const;
  UIRect* panelRect() const { return panelRect_.get(); }
  Text* title() const { return title_.get(); }
  Text* cause() const { return cause_.get(); }

 private:
  Ref<GameObject> root_;
  Ref<UIRect> panelRect_, titleRect_;
  Ref<Panel> panel_;
  Ref<Text> title_, cause_;
};

}  // namespace kestrel::app
