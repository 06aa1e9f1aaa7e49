#pragma once
// Small parts of the menu scene that its layout leans on: buttons that send a
// fixed message, a message that goes away by itself, and the hangar's display
// of the helicopter shown.

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/ui/text.h"

namespace kestrel {

class Button;
class ComponentRegistry;

// For the panels that lay out their rows at run time (settings, bindings,
// replays), the pieces the menu's templates spell out in its UI files:
// a text on an object, a caption filling a parent (less `inset` reference
// pixels on each side), and the tints of the menu's buttons (the chosen one
// shows brighter) on a button that reports to `target`.
Text& textOn(GameObject& g, const std::string& text, float size, Color color, TextAlignment align);
Text& captionIn(GameObject& parent, const std::string& text, float size, Color color, TextAlignment align,
                float inset = 4);
Button& menuButtonOn(GameObject& g, GameObject& target);

// A button's click sends `message` instead of the button's own name: level
// buttons are named "Level1", "Level2", ... (so that scripts and the player's
// selection tell them apart) and all send "13". The Button calls Send.
class ButtonMessage : public Component {
  KESTREL_COMPONENT(ButtonMessage)
 public:
  Ref<GameObject> target;  // whose handler gets the message
  std::string handler = "OnButtonClick";
  std::string message;

  void Send();

  static void describe(TypeBuilder<ButtonMessage>& b);
};

// A panel that hides itself `showFor` seconds of real time after it was shown
// (0: never by itself), or when its own button calls Close.
class MessagePanel : public Component {
  KESTREL_COMPONENT(MessagePanel)
 public:
  float showFor = 3;

  void OnEnable();
  void Update();
  void Close();

  static void describe(TypeBuilder<MessagePanel>& b);

 private:
  double shownAt_ = 0;  // unscaled time
};

// One helicopter of the hangar: what the nameplate says about it, and the
// turn of its stand while it is shown.
class HangarDisplay : public Component {
  KESTREL_COMPONENT(HangarDisplay)
 public:
  std::string displayName;
  std::string note;
  float turnSpeed = 20;  // degrees a second about the vertical

  void Start();
  void Update();

  static void describe(TypeBuilder<HangarDisplay>& b);

 private:
  Vector3 startEuler_;
  float turned_ = 0;
};

// Names the helicopter shown: the first active child of `models` with a HangarDisplay.
class HangarNameplate : public Component {
  KESTREL_COMPONENT(HangarNameplate)
 public:
  Ref<GameObject> models;
  Ref<Text> nameText;
  Ref<Text> noteText;  // optional

  void Update();

  static void describe(TypeBuilder<HangarNameplate>& b);
};

// Adds ButtonMessage, MessagePanel, HangarDisplay and HangarNameplate.
void registerMenuWidgets(ComponentRegistry& registry);

}  // namespace kestrel
