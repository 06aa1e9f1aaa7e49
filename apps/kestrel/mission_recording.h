#pragma once
// Every mission played in the window is kept as a replay: the whole run is
// recorded from its first frame (so a replay starts from the very state the
// mission started from), and each time a mission ends (won, lost, left or the
// game closed) the run so far is written to DATA/replays/ with the summary
// line the headless runner prints for it. The newest kKeep are kept.
//
// Meanwhile the run is written as it goes to a journal in the same folder
// (flushed every second or so); a run that stops without ending (a crash, a
// kill) leaves it behind, and the next run turns it into a replay whose
// outcome is "stopped", to play the frames up to the stop again.

#include <cstdint>
#include <cstdio>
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
  ~MissionRecording();  // an orderly end: the journal goes
  MissionRecording(const MissionRecording&) = delete;
  MissionRecording& operator=(const MissionRecording&) = delete;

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
  bool write(const std::filesystem::path& file, const std::string& text, const char* what);
  void recoverJournal();
  void journalFrames();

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
  std::filesystem::path journalPath_;
  std::FILE* journal_ = nullptr;
  uint64_t journalled_ = 0;    // frames written to it
  bool missionNoted_ = false;  // the mission going on has its line in it
};

// Local time now as "YYYY-MM-DD HH:MM:SS".
std::string localDateTime();

}  // namespace kestrel::app
