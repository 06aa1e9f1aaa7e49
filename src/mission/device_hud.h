#pragma once
// The play panel for the device in use: the on-screen controls (pads, stick,
// fire buttons, the mode switch) show while touch is the input and fade out
// after `fadeDelay` seconds of keyboard or controller play; a touch brings
// them back at once. The setting hud.touchControls pins them ("on", "off";
// "auto" follows the device). While they are faded, the fire buttons stay as
// small key hints at the screen's edge, one per weapon the helicopter has,
// naming the key or controller button that fires it.
//
// Faded controls stay active: a fire key works only while its button is
// shown (TouchControls::setButtonFor), and a faded button still counts as
// shown. Fully faded, the pads and the stick take no pointer, so a mouse
// click there goes to the game as on open ground.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kestrel {

class GameManager;
class Text;
class TouchButton;

class DeviceHud : public Component {
  KESTREL_COMPONENT(DeviceHud)
 public:
  enum class Pin { Auto, On, Off };

  Ref<GameManager> gameManager;  // found at start when unset
  // What fades. Unset: the hub's ButtonsControl and JoystickControl and the
  // play panel's FireButtons and ChangeControl.
  std::vector<Ref<GameObject>> controls;
  Ref<GameObject> fireButtons;  // whose TouchButtons get hints; unset: the play panel's FireButtons
  float fadeDelay = 3;          // seconds of keyboard or controller input before the controls fade
  float fadeTime = 0.4f;        // seconds the fade takes
  // Short names of the hints, in the order of Input::kTouchButtons (gun, bombs, missiles 1 to 3).
  std::vector<std::string> hintNames{"GUN", "BOMB", "M1", "M2", "M3"};
  Vector2 hintSize{140, 30};   // reference pixels, one hint
  float hintSpacing = 6;       // reference pixels between hints
  Vector2 hintMargin{14, 14};  // from the bottom-right corner of the panel
  float hintFontSize = 15;
  Color hintColor{0.08f, 0.1f, 0.12f, 0.72f};
  Color keyCapColor{0.92f, 0.92f, 0.92f, 0.95f};

  void Start();
  void Update();

  // How much of the controls shows, 0 (faded) to 1.
  float shown() const { return shown_; }
  static Pin pinFromSettings();
  // The hint for the fire button `name`, or null.
  GameObject* hintFor(const std::string& name) const;

  static void describe(TypeBuilder<DeviceHud>& b);

 private:
  struct Tinted {
    Ref<Component> widget;  // a Panel, Image or Text
    Color authored;         // as the scene (or whatever last set it) wants it
    Color written;          // what we last wrote
  };
  struct Hint {
    Ref<TouchButton> button;
    Ref<GameObject> view;
    Ref<Text> key;
    std::vector<Tinted> tints;
  };
  void findDefaults();
  void collect(GameObject& g, std::vector<Tinted>& out);
  void buildHints();
  void refreshKeys();
  void apply(std::vector<Tinted>& tints, float alpha);
  void setPointerTaking(bool on);

  std::vector<Tinted> tints_;
  std::vector<Hint> hints_;
  float shown_ = 0;
  float sinceTouch_ = 1e9f;  // seconds since the last touch
  bool takesPointers_ = true;
  unsigned guideRevision_ = 0;
  InputDevice keysFor_ = InputDevice::Touch;
};

}  // namespace kestrel
