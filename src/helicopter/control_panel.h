#pragma once
// The key poller: every physics step it lists the flight keys held and
// raises KeyPressed with them (ascending, possibly empty). The music key
// turns the music up.

#include <functional>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace kestrel {

// A held key; its value is also its position in ControlPanel::keyCodes.
enum class PressedKeyCode : int {
  SpeedUpPressed = 0,
  SpeedDownPressed = 1,
  ForwardPressed = 2,
  BackPressed = 3,
  LeftPressed = 4,
  RightPressed = 5,
  TurnLeftPressed = 6,
  TurnRightPressed = 7,
};

class ControlPanel : public Component {
  KESTREL_COMPONENT(ControlPanel)
 public:
  using Handler = std::function<void(const std::vector<PressedKeyCode>&)>;

  Ref<AudioSource> MusicSound;
  int SpeedUp = 32;           // space
  int SpeedDown = 99;         // c
  int Forward = 119;          // w
  int Back = 115;             // s
  int Left = 97;              // a
  int Right = 100;            // d
  int TurnLeft = 113;         // q
  int TurnRight = 101;        // e
  int MusicOffOn = 109;       // m
  std::vector<int> keyCodes;  // built on creation, in PressedKeyCode order

  // Subscribers of the held-key event; a subscriber whose owner is gone is skipped.
  void subscribe(Ref<Component> owner, Handler handler);
  bool hasSubscribers() const;

  void Awake();
  void FixedUpdate();

  static void describe(TypeBuilder<ControlPanel>& b);

 private:
  struct Subscriber {
    Ref<Component> owner;
    Handler handler;
  };
  std::vector<Subscriber> KeyPressed;
  std::vector<PressedKeyCode> held_;  // reused every step
};

}  // namespace kestrel
