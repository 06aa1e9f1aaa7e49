#pragma once
// What the window losing its focus does to the game, for replays of it: the
// mission pauses as its pause button would, and every sound holds until the
// focus is back (the game stays paused; the player resumes it).

namespace kestrel {
class World;
}

namespace kestrel::sim {

class MissionFocus {
 public:
  void lost(World& world);
  void back();

 private:
  bool away_ = false;
  bool soundWasPaused_ = false;
};

}  // namespace kestrel::sim
