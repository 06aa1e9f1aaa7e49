#pragma once
// What the game does when its window loses focus (a phone app going to the
// background): the mission pauses as its pause button would, the sound holds
// until focus returns, held controls let go, and the preferences are saved.

#include <functional>

namespace kestrel {

class PreferenceStore;

namespace desktop {

class FocusPause {
 public:
  // `pauseGame` pauses the mission if it is in play; `releaseControls` lets go of held keys and pointers.
  FocusPause(std::function<void()> pauseGame, std::function<void()> releaseControls)
      : pauseGame_(std::move(pauseGame)), releaseControls_(std::move(releaseControls)) {}

  void focusLost(PreferenceStore& store);
  void focusGained();
  bool away() const { return away_; }

 private:
  std::function<void()> pauseGame_;
  std::function<void()> releaseControls_;
  bool away_ = false;
  bool soundWasPaused_ = false;
};

}  // namespace desktop
}  // namespace kestrel
