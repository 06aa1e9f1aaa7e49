#pragma once
// Every mission played in the window is kept as a replay: the whole run is
// recorded from its first frame (so a replay starts from the very state the
// mission started from), and each time a mission ends (won, lost, left or the
// game closed) the run so far is written to DATA/replays/ with the summary
// line the headless runner prints for it. The newest kKeep are kept.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/runner/replay.h"
#include "platform/runner/replay_recorder.h"

namespace kestrel {
class PreferenceStore;
class World;
}  // namespace kestrel

namespace kestrel::app {

class MissionRecording {
 public:
  static constexpr int kKeep = 20;

  // `start`: the run's version, seed, launch choices, screen and stores.
  MissionRecording(std::filesystem::path folder, Replay start);

  ReplayRecorder& recorder() { return recorder_; }
  // From the world's scene-load listeners; `frame` is the one in progress (0 before the first).
  void sceneLoaded(int index, uint64_t frame);
  // After each frame: writes the replay of a mission that has just ended.
  // `uncounted`: the front end's own objects, left out of the summary's count.
  void afterFrame(World& world, double clock, const PreferenceStore& prefs, int uncounted);
  // At the end of the run: a mission still going ends as "quit".
  void finish(World& world, double clock, const PreferenceStore& prefs, int uncounted);

  // The file written last ("" for none).
  const std::filesystem::path& lastWritten() const { return lastWritten_; }

 private:
  void end(World& world, const std::string& outcome, double clock, const PreferenceStore& prefs,
           int uncounted);
  void prune() const;

  std::filesystem::path folder_;
  Replay start_;
  ReplayRecorder recorder_;
  // Where a scene's run began: the frame it loaded in and when.
  struct Start {
    bool mission = false;
    uint64_t frame = 0;
    std::string date, stem;
  };
  bool active_ = false;  // a mission is being played
  bool left_ = false;    // another scene loaded during this frame
  Start mission_, pending_;
  std::filesystem::path lastWritten_;
};

// Local time now as "YYYY-MM-DD HH:MM:SS".
std::string localDateTime();

}  // namespace kestrel::app
