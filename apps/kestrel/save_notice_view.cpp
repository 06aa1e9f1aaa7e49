/*
 * Builds the notice's UI objects once, hidden, and afterwards only rewrites their sizes, text and
 * colours. The constructor keeps references to the parts that change, and show() copies a
 * SaveNotice's state into them. There is no clock here: the fade moves on only as the notice is
 * updated and show() is called again.
 */
#include "save_notice_view.h"

#include "overlay_canvas.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::app {
namespace {

// The mission's failure panel's dark red, a little more solid: it sits over play.
constexpr Color kPanelColor = rgba(0x3a, 0x0b, 0x0b, 0xe0);
constexpr Color kTitleColor = rgba(0xff, 0xff, 0xff, 0xff);
constexpr Color kCauseColor = rgba(0xff, 0xd7, 0x5a, 0xff);  // the HUD's gold
constexpr float kPadding = 6;
constexpr float kTitleHeight = 30, kCauseHeight = 22;

Color faded(Color c, float opacity) { return {c.r, c.g, c.b, c.a * opacity}; }

}  // namespace

SaveNoticeView::SaveNoticeView(World& world) {
  World::CreationBatch batch(world);
  GameObject& root = makeOverlayCanvas(world, "SaveNotice", kSortOrder);

  GameObject& box = world.createObject("Panel", &root.transform());
  // Hung by its top edge, so when show() changes the height only the bottom edge moves.
  panelRect_ = placeRect(box, {kWidth, kHeight}, {0.5f, 1}, {0, -kTopMargin});
  panel_ = box.addComponent<Panel>();

  GameObject& title = world.createObject("Title", &box.transform());
  titleRect_ = placeRect(title, {kWidth - 2 * kPadding, kTitleHeight}, {0.5f, 1}, {0, -kPadding});
  title_ = title.addComponent<Text>();
  title_->text = SaveNotice::kTitle;
  title_->fontSize = kTitleSize;
  title_->alignment = TextAlignment::MiddleCenter;

  GameObject& cause = world.createObject("Cause", &box.transform());
  // Hung from the bottom: its top lies 64 - 6 - 22 = 36 below the panel's, just where the title
  // ends (6 + 30), so the two lines meet without overlapping.
  placeRect(cause, {kWidth - 2 * kPadding, kCauseHeight}, {0.5f, 0}, {0, kPadding});
  cause_ = cause.addComponent<Text>();
  cause_->fontSize = kCauseSize;
  cause_->alignment = TextAlignment::MiddleCenter;

  root.setActive(false);
  root_ = root;
}

GameObject* SaveNoticeView::root() const { return root_.get(); }

void SaveNoticeView::show(const SaveNotice& notice) {
  GameObject* root = root_.get();
  // The references read null once their objects are destroyed; if one is gone, the rest is left
  // alone.
  if (!root || !panel_ || !title_ || !cause_ || !panelRect_ || !titleRect_) return;
  if (!notice.visible()) {
    if (root->activeSelf()) root->setActive(false);
    return;
  }
  const bool withCause = !notice.cause().empty();
  // Without a cause the panel is 44 high and the title 44 - 2 * 6 = 32, which keeps 6 units free
  // above and below.
  panelRect_->size.y = withCause ? kHeight : kTitleOnlyHeight;
  // Alone, the title fills the panel; with a cause it keeps to the top.
  titleRect_->size.y = withCause ? kTitleHeight : kTitleOnlyHeight - 2 * kPadding;
  cause_->gameObject().setActive(withCause);
  cause_->text = notice.cause();

  const float opacity = notice.opacity();
  // Scaled from the constants, not from the colours now on screen, or the fade would compound from
  // frame to frame.
  panel_->color = faded(kPanelColor, opacity);
  title_->color = faded(kTitleColor, opacity);
  cause_->color = faded(kCauseColor, opacity);
  // Switched on last, when the sizes, text and colours are already this notice's.
  if (!root->activeSelf()) root->setActive(true);
}

}  // namespace kestrel::app
