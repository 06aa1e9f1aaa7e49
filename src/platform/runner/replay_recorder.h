#pragma once
// Records what a front end gives the game each frame, at the input layer:
// the keys, virtual buttons, axes, tilt and device that changed while the
// front end fed its devices, and the UI buttons that were clicked meanwhile
// (by pointer, pad navigation or script). What the game itself writes during
// its frame is left out: it does that again on replay. So pointers, key
// bindings and window layout need no recording, only their results.
//
//   recorder.beginInput(world);   // right after Input::beginFrame()
//   ... the front end polls its devices, notes focus and screen changes ...
//   recorder.endInput(world, dt); // right before world.frame(dt)
//   world.frame(dt);
//   recorder.afterFrame();        // right after it
//   ... recorder.noteAd(...) for the overlay's answers ...
//
// The one write the game's frame makes only in the window is the on-screen
// controls letting go of what a finger held once its control is hidden or
// disabled (at the frame's end). afterFrame records what changed during the
// frame, to be written again after the replayed frame; a write the game
// repeats in the replay is no edge the second time.

#include <map>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/math/vector3.h"
#include "platform/runner/replay.h"

namespace kestrel {

class Button;
class World;

class ReplayRecorder {
 public:
  // Key codes looked at: the input layer's numbering stays below this.
  static constexpr int kKeyCodes = 512;

  // Buttons under `root` (the front end's own overlays) are not the game's:
  // their clicks are recorded as what they mean (noteAd), not as clicks.
  void skipButtonsUnder(GameObject* root);

  void beginInput(World& world);
  void noteScreen(int width, int height);
  void noteFocus(bool lost);
  void endInput(World& world, float dt);
  void afterFrame();
  void noteAd(const char* answer);  // "close" or "through", after the frame
  // The frame begun last never ran (the program quit first).
  void dropLastFrame() {
    if (!frames_.empty()) frames_.pop_back();
  }

  // The screen size, preferences and settings as they stand now, into `replay`'s header.
  static void captureStart(Replay& replay);

  // Frames so far, from the first beginInput.
  const std::vector<ReplayFrame>& frames() const { return frames_; }
  uint64_t frameCount() const { return frames_.size(); }

 private:
  // A key's or button's state and this frame's edges.
  struct Held {
    bool held = false, down = false, up = false;
  };
  struct Snapshot {
    std::vector<Held> keys;
    std::map<std::string, Held, std::less<>> buttons;
    std::map<std::string, float, std::less<>> axes;
    Vector3 tilt;
    int device = 0;
  };
  static void take(Snapshot& s);
  // The writes that took the input layer from `from` to what it is now, into `out`.
  static void changesSince(const Snapshot& from, std::vector<ReplayEvent>& out);
  bool skipped(const Button& b) const;
  void add(ReplayEvent e) { frames_.back().before.push_back(std::move(e)); }

  std::vector<ReplayFrame> frames_;
  Snapshot before_, sent_;  // at beginInput and at endInput
  std::vector<std::pair<Button*, unsigned>> clicks_;
  std::vector<Ref<GameObject>> skipRoots_;
};

}  // namespace kestrel
