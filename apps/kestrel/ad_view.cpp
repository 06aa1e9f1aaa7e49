/*
 * Draws the local ad screen's state as retained UI and carries the player's answers back to it.
 * The constructor builds the canvas once, with the full-screen part hidden; after that show() runs
 * once a frame. Button presses queue up in the controls component on the root, and show() first
 * passes them to the screen, then updates banners and full-screen ad from what the screen now
 * holds. Objects are held through references that are checked before use, since the world may
 * destroy them.
 */
#include "ad_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "overlay_canvas.h"
#include "platform/core/world.h"
#include "platform/services/local_ad_screen.h"

namespace kestrel::app {
namespace {

// Gold edges (the HUD's gold) mark everything that is an ad, not the game.
constexpr Color kAdGold = rgba(0xff, 0xd7, 0x5a, 0xff);
constexpr Color kBannerFill = rgba(0xf4, 0xf2, 0xea, 0xff);
constexpr Color kBannerText = rgba(0x22, 0x22, 0x22, 0xff);
constexpr Color kBannerNote = rgba(0x6a, 0x66, 0x5c, 0xff);
constexpr Color kVeilColor = rgba(0x05, 0x07, 0x0a, 0xe8);
constexpr Color kBodyFill = rgba(0x1c, 0x22, 0x2a, 0xff);
constexpr Color kTextLight = rgba(0xff, 0xff, 0xff, 0xff);
constexpr Color kTextDim = rgba(0xb8, 0xc0, 0xc8, 0xff);
constexpr Color kProgressBack = rgba(0x3a, 0x42, 0x4c, 0xff);
constexpr Color kCloseFill = rgba(0xe8, 0xe8, 0xe8, 0xff);
constexpr Color kCloseText = rgba(0x14, 0x14, 0x14, 0xff);
constexpr float kBorder = 2, kBodyBorder = 3;

Panel& fill(GameObject& object, Color color) {
  Panel& p = object.addComponent<Panel>();
  p.color = color;
  return p;
}

// A line of text across its parent at `top` reference pixels from the parent's top.
Text& line(World& world, GameObject& parent, const char* name, float top, float height, float fontSize,
           Color color, std::string text = {}) {
  GameObject& o = world.createObject(name, &parent.transform());
  UIRect& r = o.addComponent<UIRect>();
  // The anchors span the parent's width, so size.x is a difference from that width: -24 leaves 12
  // pixels free at each side. With the pivot on the top edge, `top` is measured down to the line's
  // upper edge.
  r.setAnchors({0, 1}, {1, 1});
  r.pivot = {0.5f, 1};
  r.size = {-24, height};
  r.localPosition = {0, -top};
  Text& t = o.addComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = TextAlignment::MiddleCenter;
  return t;
}

// The target must be the object with AdViewControls, whose Pressed queues the button's object
// name. show() tells the buttons apart by that name alone, so renaming an object without its
// constant breaks its click.
Button& clickable(GameObject& object, GameObject& target) {
  Button& b = object.addComponent<Button>();
  b.target = &target;
  b.handler = "Pressed";
  return b;
}

// The result serves as both anchor and pivot, with y = 1 at the top. The return after the switch
// covers a value outside the enum and puts it at the top centre.
Vector2 cornerOf(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return {0.5f, 1};
    case AdPosition::Bottom: return {0.5f, 0};
    case AdPosition::TopLeft: return {0, 1};
    case AdPosition::TopRight: return {1, 1};
    case AdPosition::BottomLeft: return {0, 0};
    case AdPosition::BottomRight: return {1, 0};
  }
  return {0.5f, 1};
}

const char* kindName(LocalAdScreen::Kind kind) {
  switch (kind) {
    case LocalAdScreen::Kind::Interstitial: return "Interstitial";
    case LocalAdScreen::Kind::RewardedVideo: return "Rewarded video";
    case LocalAdScreen::Kind::Video: return "Video";
  }
  return "Ad";
}

// Accepts null and calls through only on a change, as show() repeats the same state frame after
// frame.
void setActive(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

// Creation order matters: siblings made later lie over earlier ones, so the veil comes before the
// ad body and the close button, which must stay clickable above it.
AdView::AdView(World& world) : world_(world) {
  World::CreationBatch batch(world);
  GameObject& root = makeOverlayCanvas(world, "AdScreen", kSortOrder);
  controls_ = root.addComponent<AdViewControls>();
  // Banners first, so a full-screen ad covers them as it covers the game.
  banners_ = world.createObject("Banners", &root.transform());

  GameObject& full = world.createObject("FullScreen", &root.transform());
  fullScreen_ = full;
  GameObject& veil = world.createObject(kVeil, &full.transform());
  veilRect_ = veil.addComponent<UIRect>();
  veilRect_->fullScreen = true;  // under a notch too: nothing of the game shows around it
  veilRect_->stretch();
  fill(veil, kVeilColor);
  Button& veilButton = clickable(veil, root);
  // Both tints are white, so hovering or pressing leaves the veil's colour alone.
  veilButton.highlightedColor = veilButton.pressedColor = Color::white();  // it is not a control

  GameObject& body = world.createObject(kBody, &full.transform());
  bodyRect_ = placeRect(body, {kBodyWidth, kBodyHeight}, {0.5f, 0.5f}, {0, -10});
  // The whole body is gold and the inner panel is inset by kBodyBorder, which leaves the gold edge
  // showing around it.
  fill(body, kAdGold);
  clickable(body, root);
  GameObject& inner = world.createObject("Fill", &body.transform());
  inner.addComponent<UIRect>().stretch(kBodyBorder);
  fill(inner, kBodyFill);
  network_ = line(world, inner, "Network", 18, 30, 20, kTextDim);
  unit_ = line(world, inner, "Unit", 48, 26, 18, kAdGold);
  line(world, inner, "Headline", 92, 56, 40, kTextLight, "Local ad stand-in");
  line(world, inner, "Hint", 148, 26, 17, kTextDim, "Click the ad to open the advertiser's page");
  reward_ = line(world, inner, "Reward", 190, 28, 19, kAdGold);
  countdown_ = line(world, inner, "Countdown", 236, 36, 26, kTextLight);
  GameObject& bar = world.createObject("Progress", &inner.transform());
  UIRect& barRect = bar.addComponent<UIRect>();
  barRect.setAnchors({0, 0}, {1, 0});
  barRect.pivot = {0.5f, 0};
  barRect.size = {-48, 8};
  barRect.localPosition = {0, 24};
  fill(bar, kProgressBack);
  GameObject& done = world.createObject("Done", &bar.transform());
  progressRect_ = done.addComponent<UIRect>();
  // Anchored to the bar's left edge with no width of its own; showFullScreen() widens it by moving
  // anchorMax.x, so its size stays zero.
  progressRect_->setAnchors({0, 0}, {0, 1});
  progressRect_->pivot = {0, 0.5f};
  progressRect_->size = {0, 0};
  fill(done, kAdGold);

  GameObject& close = world.createObject(kClose, &full.transform());
  // The offsets are negative because they are taken from the top right corner and must lead
  // inwards.
  placeRect(close, {kCloseWidth, kCloseHeight}, {1, 1}, {-kCloseMargin, -kCloseMargin});
  fill(close, kCloseFill);
  close_ = clickable(close, root);
  close_->highlightedColor = kAdGold;  // the arrow keys' choice shows
  GameObject& caption = world.createObject("Caption", &close.transform());
  caption.addComponent<UIRect>().stretch();
  closeCaption_ = caption.addComponent<Text>();
  closeCaption_->fontSize = 22;
  closeCaption_->color = kCloseText;
  closeCaption_->alignment = TextAlignment::MiddleCenter;

  full.setActive(false);
  root_ = root;
}

// Tells what the last show() drew, so a screen that has since gained or lost an ad counts only
// after the next call.
bool AdView::covering() const {
  const GameObject* full = fullScreen_.get();
  return full && full->activeSelf();
}

void AdView::show(LocalAdScreen* screen) {
  if (!root_ || !controls_) return;
  // Presses and the back key are taken even when there is no screen, so an old click cannot answer
  // an ad that appears later. The clear() is needed because a moved-from vector has no guaranteed
  // content.
  std::vector<std::string> pressed = std::move(controls_->pressed);
  controls_->pressed.clear();
  const bool back = backPressed_;
  backPressed_ = false;
  if (screen) {
    screen->setPresented(true);
    // A click on the veil is swallowed: that is its whole job.
    if (screen->fullScreen())
      for (const std::string& name : pressed) {
        // Presses queued after the close are dropped, as they were meant for the ad just closed. A
        // click-through does not end the loop, so a close queued behind it still counts.
        if (name == kClose) {
          screen->close();
          if (onAnswer) onAnswer("close");
          break;
        }
        if (name == kBody) {
          screen->clickThrough();
          if (onAnswer) onAnswer("through");
        }
      }
    if (back) {
      screen->close();
      if (onAnswer) onAnswer("close");
    }
  }
  if (screen)
    showBanners(*screen);
  else
    for (const BannerSlot& s : slots_)
      if (UIRect* r = s.rect.get()) setActive(&r->gameObject(), false);
  // Runs after the answers and asks the screen again, so what is drawn follows their effect in the
  // same call. A null screen hides the ad.
  showFullScreen(screen);
}

// Strips are pooled: slot i shows banner i, slots are added when there are more banners than
// before, and spare ones are hidden, not destroyed. Going from three banners to one leaves two
// hidden slots for reuse.
void AdView::showBanners(const LocalAdScreen& screen) {
  const std::vector<LocalAdScreen::Banner> banners = screen.banners();
  GameObject* parent = banners_.get();
  if (!parent) return;
  while (slots_.size() < banners.size()) {
    World::CreationBatch batch(world_);
    GameObject& strip = world_.createObject("Banner", &parent->transform());
    BannerSlot slot;
    slot.rect = strip.addComponent<UIRect>();
    fill(strip, kAdGold);
    GameObject& inner = world_.createObject("Fill", &strip.transform());
    inner.addComponent<UIRect>().stretch(kBorder);
    fill(inner, kBannerFill);
    slot.label = line(world_, inner, "Label", 3, 24, 18, kBannerText);
    line(world_, inner, "Note", 27, 17, 13, kBannerNote, "Local stand-in banner");
    slots_.push_back(slot);
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    UIRect* r = slots_[i].rect.get();
    Text* label = slots_[i].label.get();
    // A slot whose objects are gone is passed over; it keeps its place, so the other slots still
    // match their banners.
    if (!r || !label) continue;
    const bool used = i < banners.size();
    setActive(&r->gameObject(), used);
    if (!used) continue;
    const LocalAdScreen::Banner& b = banners[i];
    const Vector2 corner = cornerOf(b.position);
    // With the pivot equal to the anchor and no offset, the strip's own corner sits on the
    // parent's corner, so it lies inside whatever its size.
    r->pivot = corner;
    r->localPosition = {};
    if (b.size == AdSize::SmartBanner) {
      // Across the whole width at its edge, whichever corner was asked for.
      r->setAnchors({0, corner.y}, {1, corner.y});
      // Only the vertical edge of the requested corner is kept: TopLeft, {0, 1}, gives anchors {0,
      // 1} to {1, 1}. The pivot moves to the middle to suit, and a width of 0 adds nothing to the
      // full span.
      r->pivot.x = 0.5f;
      r->size = {0, kBannerHeight};
    } else {
      r->setAnchor(corner);
      r->size = {kBannerWidth, kBannerHeight};
    }
    // The escaped bytes are a middle dot in UTF-8.
    label->text = "AD \xc2\xb7 " + b.adUnitId;
  }
}

void AdView::showFullScreen(const LocalAdScreen* screen) {
  GameObject* full = fullScreen_.get();
  const LocalAdScreen::FullScreen* ad = screen ? screen->fullScreen() : nullptr;
  if (!full) return;
  if (!ad) {
    setActive(full, false);
    return;
  }
  if (network_) network_->text = "AD \xc2\xb7 " + ad->network + " \xc2\xb7 " + kindName(ad->kind);
  if (unit_) unit_->text = ad->adUnit;
  const bool done = ad->done();
  if (reward_) {
    reward_->gameObject().setActive(ad->rewarded);
    reward_->text = done ? "Reward earned" : "Watch to the end for the reward";
  }
  // Rounded up, so 4.2 seconds left reads 5 and the display does not reach 0 while time remains.
  if (countdown_)
    countdown_->text =
        done ? "Ad finished"
             : "Ad ends in " + std::to_string(static_cast<int>(std::ceil(ad->secondsLeft()))) + " s";
  // The condition groups as (done || rewarded), so "Skip" appears only on an unrewarded ad that is
  // still running.
  if (closeCaption_) closeCaption_->text = done || ad->rewarded ? "Close" : "Skip";
  // The share of the bar that is filled: 3 of 15 seconds sets 0.2. An ad of no length counts as
  // complete, which avoids dividing by zero, and the clamp keeps the fill inside the bar.
  if (UIRect* p = progressRect_.get())
    p->anchorMax.x = ad->length > 0 ? std::clamp(ad->elapsed / ad->length, 0.0f, 1.0f) : 1.0f;
  // Shown last, once the texts and the bar belong to this ad and not to the one before.
  setActive(full, true);
}

// Slot order is the screen's banner order, so an index here matches the screen's list as long as
// no strip has been destroyed.
std::vector<UIRect*> AdView::bannerRects() const {
  std::vector<UIRect*> out;
  for (const BannerSlot& s : slots_)
    if (UIRect* r = s.rect.get(); r && r->gameObject().activeSelf()) out.push_back(r);
  return out;
}

// Uses the same visibility test as bannerRects(), but also leaves out a strip whose label is gone,
// in which case the two lists no longer line up.
std::vector<Text*> AdView::bannerLabels() const {
  std::vector<Text*> out;
  for (const BannerSlot& s : slots_)
    if (UIRect* r = s.rect.get(); r && r->gameObject().activeSelf() && s.label) out.push_back(s.label.get());
  return out;
}

}  // namespace kestrel::app
