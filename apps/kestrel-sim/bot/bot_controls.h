#pragma once
// The bot's hands on the input layer: keys and virtual buttons it holds,
// pressed and let go only when their wanted state changes (a key that is
// set down every frame would not look like one held down). Fire buttons go
// through the same rule as a player's keys: only a shown button takes a press.

#include <map>
#include <string>

namespace kestrel {
class World;
}

namespace kestrel::bot {

class Controls {
 public:
  void key(int code, bool down);
  void button(const std::string& name, bool down);
  // Pressed in this frame and let go in the next, as a tap on a fire button.
  void tap(const std::string& name);
  // Called once a frame before any of the above: lets go of last frame's taps.
  void beginFrame(World& world);
  // Lets go of everything held (the mission is over, or a menu is up).
  void releaseAll();

 private:
  std::map<int, bool> keys_;
  std::map<std::string, bool> buttons_;
  std::map<std::string, bool> tapped_;
  World* world_ = nullptr;  // the scene of this frame
};

}  // namespace kestrel::bot
