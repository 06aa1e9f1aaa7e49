/*
 * Builds the touch labels of the controls guide from the scene. On Awake, labels() walks each
 * mode's pads, then the fire buttons, and pairs each action it recognises with the caption found
 * on or under the control. Stick and tilt directions have no captions, so their words come from
 * lists matched by position. Labels from the pads apply to one mode, while fire, pause and tilt
 * labels apply to all.
 */
#include "platform/input/touch_guide.h"

#include <functional>

#include "platform/core/transform.h"
#include "platform/input/touch_components.h"
#include "platform/ui/text.h"

namespace kestrel {
namespace {

// Depth first, hidden objects too: a mode's pads are hidden until it is chosen.
void forEachInTree(GameObject& root, const std::function<void(GameObject&)>& visit) {
  visit(root);
  Transform& t = root.transform();
  for (int i = 0; i < t.childCount(); ++i) forEachInTree(t.getChild(i).gameObject(), visit);
}

// The first text on the object or under it.
std::string captionOf(GameObject& object) {
  std::string caption;
  forEachInTree(object, [&](GameObject& o) {
    // The walk cannot be stopped early, so visits after a hit return here. A Text with an empty
    // string does not count as a hit, and the search goes on to the next one.
    if (!caption.empty()) return;
    if (const Text* t = o.getComponent<Text>()) caption = t->text;
  });
  return caption;
}

// Index d here pairs with stickWords[d], and likewise kTilts with tiltWords; reordering either
// side puts words on the wrong actions.
constexpr ControlAction kDirections[] = {ControlAction::Forward, ControlAction::Back, ControlAction::TurnLeft,
                                         ControlAction::TurnRight};
constexpr ControlAction kTilts[] = {ControlAction::TiltForward, ControlAction::TiltBack,
                                    ControlAction::TiltLeft, ControlAction::TiltRight, ControlAction::Tilt};

}  // namespace

void TouchGuide::describe(TypeBuilder<TouchGuide>& b) {
  KESTREL_FIELD(b, buttonsModePads);
  KESTREL_FIELD(b, joystickModePads);
  KESTREL_FIELD(b, tiltModePads);
  KESTREL_FIELD(b, fireButtons);
  KESTREL_FIELD(b, pauseButton);
  KESTREL_FIELD(b, stickWords);
  KESTREL_FIELD(b, tiltWords);
}

std::vector<ControlLabel> TouchGuide::labels() const {
  std::vector<ControlLabel> out;
  // The index is cast to ControlMode below, so this order must match the enum's values.
  const Ref<GameObject> pads[kControlModeCount] = {buttonsModePads, joystickModePads, tiltModePads};
  for (int m = 0; m < kControlModeCount; ++m) {
    GameObject* root = pads[m].get();
    if (!root) continue;
    const ControlMode mode = static_cast<ControlMode>(m);
    forEachInTree(*root, [&](GameObject& o) {
      ControlAction action;
      // Pads whose key has no flight action in this mode add no label. The same key code under two
      // roots is looked up separately for each mode.
      if (const TouchKey* k = o.getComponent<TouchKey>(); k && flightActionOfKey(k->keyCode, mode, action))
        out.push_back({modeBit(mode), action, captionOf(o)});
      if (o.getComponent<TouchJoystick>()) {
        // Stops at the shorter list: three stick words label Forward, Back and TurnLeft, and
        // TurnRight gets none.
        for (std::size_t d = 0; d < std::size(kDirections) && d < stickWords.size(); ++d)
          out.push_back({modeBit(mode), kDirections[d], stickWords[d]});
      }
    });
  }
  if (GameObject* fire = fireButtons.get()) {
    forEachInTree(*fire, [&](GameObject& o) {
      ControlAction action;
      if (const TouchButton* b = o.getComponent<TouchButton>(); b && fireActionOf(b->buttonName, action))
        out.push_back({kAllModes, action, captionOf(o)});
    });
  }
  if (GameObject* pause = pauseButton.get())
    out.push_back({kAllModes, ControlAction::Pause, captionOf(*pause)});
  for (std::size_t d = 0; d < std::size(kTilts) && d < tiltWords.size(); ++d)
    out.push_back({kAllModes, kTilts[d], tiltWords[d]});
  return out;
}

// Captions are read at this moment; a Text changed later reaches the guide only if labels() is
// passed to it again.
void TouchGuide::Awake() { ControlGuide::set(InputDevice::Touch, labels()); }

}  // namespace kestrel
