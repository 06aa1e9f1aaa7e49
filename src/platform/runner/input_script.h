#pragma once
// Input scripts: one action a line, '#' starts a comment. The first word is
// the time: "@N" for frame N (frames count from 1; "@0" is the first frame
// too) or "Ts" for T seconds of the simulated clock (applied in the first
// frame that starts at or after T). Actions:
//   click NAME             the active, clickable button whose object is NAME
//   back                   the device back key (Escape pressed and released)
//   key CODE down|up       CODE: a number or a name ("space", "w", "leftshift")
//   button NAME down|up    a virtual button ("MachineGun")
//   axis NAME VALUE        a named axis, -1 to 1
//   tilt X Y Z             the accelerometer, in g
// A UTF-8 byte-order mark at the start is skipped. A button or axis name the
// game's controls do not use (Input::isControlButton) is still applied, with
// one log line the first time it is.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector3.h"

namespace kestrel {

class World;

struct ScriptAction {
  enum class Kind { Click, Back, Key, Button, Axis, Tilt };
  Kind kind;
  bool atFrame = false;
  uint64_t frame = 0;
  double seconds = 0;
  std::string name;
  int code = 0;
  bool down = false;
  float value = 0;
  Vector3 tilt;
  int line = 0;
};

class InputScript {
 public:
  // False with "FILE:LINE: what" in `error` for the first bad line.
  static bool parse(std::string_view text, std::string_view fileName, InputScript& out, std::string& error);
  // Regular files of at most kMaxSmallFileBytes; else false with the file and why in `error`.
  static bool load(const std::filesystem::path& file, InputScript& out, std::string& error);

  // Applies, in file order, every action not yet applied that is due in frame
  // `frame` (counted from 1) starting at clock `clock` seconds.
  void applyDue(uint64_t frame, double clock, World& world);
  bool finished() const { return applied_ == actions_.size(); }
  const std::vector<ScriptAction>& actions() const { return actions_; }

 private:
  std::vector<ScriptAction> actions_;
  void reportUnknownName(const ScriptAction& action);

  // Indices of the actions at a frame and at a time, each in due order, and the first not yet applied.
  std::vector<size_t> byFrame_, bySeconds_;
  size_t nextByFrame_ = 0, nextBySeconds_ = 0;
  std::vector<size_t> due_;  // this frame's, kept to spare an allocation a frame
  size_t applied_ = 0;
  std::set<std::string> reportedButtons_, reportedAxes_;
};

// Applies one action now (the desktop's script player and the bot use it too).
void applyScriptAction(const ScriptAction& action, World& world);

}  // namespace kestrel
