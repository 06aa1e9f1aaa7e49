#pragma once
// A recorded run of the window game: what it started from (version, seed,
// launch choices, screen size, the player's preferences and settings), every
// frame's time step and what the front end gave the game that frame, and how
// it ended (the summary line the headless runner prints). See docs/replays.md.
//
// Frame lines use the input-script format ("@N key 119 down", "@N click 1")
// plus a few verbs of the replay's own: "@N dt SECONDS" (every frame, first),
// "@N device touch", "@N screen W H", "@N focus lost|back" and, applied after
// the frame, "@N ad close|through". The last line is a check value over all
// the others, so a damaged or cut-short file is refused instead of played
// into a different game.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runner/input_script.h"

namespace kestrel {

struct ReplayEvent {
  enum class Kind { Input, Device, Screen, Focus, Ad };
  Kind kind = Kind::Input;
  ScriptAction action{};  // Input: click, key, button, axis or tilt
  int value = 0;          // Device: InputDevice; Screen: width; Focus: 1 lost, 0 back
  int height = 0;         // Screen
  std::string answer;     // Ad: "close" or "through"
};

struct ReplayFrame {
  float dt = 0;                     // seconds, exactly as the frame had it
  std::vector<ReplayEvent> before;  // applied before the frame runs, in order
  std::vector<ReplayEvent> after;   // after it: input the frame changed, then the ad answers
};

struct Replay {
  std::string version;  // KESTREL_VERSION of the recording program
  std::string date;     // local time the run started, "YYYY-MM-DD HH:MM:SS"
  std::string content;  // contentFingerprint of the content folder it was played with
  uint64_t seed = 0;
  int scene = 0;                     // first build index
  int level = -1, heli = -1;         // --level / --heli (-1: not given)
  int width = 1280, height = 720;    // Screen size at the start, pixels
  std::map<std::string, int> prefs;  // the preference store at the start
  // Settings at the start: key and written value (a number, 0/1, a choice's name, a text).
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::pair<std::string, std::string>> texts;
  // The mission this replay is of: the frame its scene loaded in, its level and helicopter.
  uint64_t missionFrame = 0;
  int missionLevel = 0, missionHeli = 0;
  std::vector<ReplayFrame> frames;
  std::string outcome;  // the mission state at the end, or "left" / "quit"
  std::string summary;  // the original run's summary line (JSON)
};

inline constexpr std::size_t kMaxReplayBytes = 256u << 20;

std::string replayText(const Replay& replay);
// The parts of it, for a journal written as the run goes: the start (up to
// the mission line) and one frame's lines.
std::string replayHeaderText(const Replay& replay);
std::string replayFrameText(const ReplayFrame& frame, uint64_t number);
// A replay made of a journal a run left behind when it stopped without ending
// (a crash, a kill): its start, its last "mission" line and every frame but the
// last (which may be cut short), ending "stopped" with an empty summary.
std::string replayFromJournal(std::string_view journal);
// False with "FILE: what" (or "FILE:LINE: what") in `error`: not a replay, another
// version's, damaged, cut short or malformed.
bool parseReplay(std::string_view text, const std::string& fileName, Replay& out, std::string& error);
bool loadReplay(const std::filesystem::path& file, Replay& out, std::string& error);
// Only the header and the ending (no frames), for lists of replays; same refusals.
bool loadReplayHeader(const std::filesystem::path& file, Replay& out, std::string& error);

// Every file of the content folder (names and bytes) as one value: a replay
// plays as recorded only on the same scenes, levels and templates.
std::string contentFingerprint(const std::filesystem::path& dir);
// Empty when `replay` was recorded with the content in `dir`, else why not (naming `file`).
std::string checkReplayContent(const Replay& replay, const std::string& file,
                               const std::filesystem::path& dir);

// `body` (every line but the last) with its check line after it.
std::string withCheckLine(std::string body);

// One event as its frame line has it after "@N ".
std::string replayEventText(const ReplayEvent& event);

}  // namespace kestrel
