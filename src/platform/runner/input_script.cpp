/*
 * Turns the text of an input script into a list of timed actions, then feeds them to the game as
 * its frames go by. Parsing stops at the first bad line; a good script ends with two index lists,
 * one ordered by frame and one by seconds, over actions kept in file order. Each frame, applyDue
 * moves a cursor along both lists, merges what has come due back into file order and hands it on
 * one action at a time. Parsing must succeed before anything is applied, since the index lists are
 * filled last.
 */
#include "platform/runner/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/keycode.h"
#include "platform/input/touch_controls.h"
#include "platform/runner/one_line.h"
#include "platform/runner/option_scan.h"
#include "platform/ui/button.h"

namespace kestrel {
namespace {

// Splits at runs of spaces, tabs and carriage returns, so files with CRLF line ends parse alike.
// The pieces are views into `line` and last only as long as its text.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // Blanks at the end of a line leave j == i, which would otherwise add an empty word.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The comma sets `down` and then yields true; for any other word `down` is left as it was.
bool upDown(std::string_view s, bool& down) {
  if (s == "down") return down = true, true;
  if (s == "up") return down = false, true;
  return false;
}

}  // namespace

bool InputScript::parse(std::string_view text, std::string_view fileName, InputScript& out,
                        std::string& error) {
  // Clears the cursors and the reported names too, so a script object can be parsed into again and
  // starts from its beginning.
  out = InputScript();
  // Editors on some systems start UTF-8 files with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int lineNo = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline gives npos: substr above took all the rest, and the empty view
    // ends the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    // The cut is made before splitting and at any '#', so a name cannot contain one.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      // The line is echoed to a terminal: its control bytes go escaped.
      error = asOneLine(std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what);
      return false;
    };
    ScriptAction a;
    a.line = lineNo;
    std::string_view when = w[0];
    // A lone "@" or "s" has no number in it and falls through to the message about how a line
    // starts.
    if (when.size() > 1 && when[0] == '@') {
      if (!parseWhole(when.substr(1), a.frame))
        return fail("bad frame \"" + std::string(when) + "\" (use @N)");
      a.atFrame = true;
    } else if (when.size() > 1 && when.back() == 's') {
      if (!parseReal(when.substr(0, when.size() - 1), a.seconds) || a.seconds < 0)
        return fail("bad time \"" + std::string(when) + "\" (use Ts, seconds of at least 0)");
    } else {
      return fail("a line starts with its time, @N (frame) or Ts (seconds), not \"" + std::string(when) +
                  "\"");
    }
    if (w.size() < 2) return fail("a time without an action");
    std::string_view verb = w[1];
    // Words after the time and the verb: "@10 key w down" has 4 words, so args is 2 and the
    // arguments are w[2] and w[3]. The exact count checked by `need` is what makes those indexes
    // valid.
    size_t args = w.size() - 2;
    auto need = [&](size_t n, const char* usage) {
      if (args == n) return true;
      error = asOneLine(std::string(fileName) + ":" + std::to_string(lineNo) + ": usage: " + usage);
      return false;
    };
    double v;
    if (verb == "click") {
      if (!need(1, "click NAME")) return false;
      a.kind = ScriptAction::Kind::Click;
      a.name = w[2];
    } else if (verb == "back") {
      if (!need(0, "back")) return false;
      a.kind = ScriptAction::Kind::Back;
    } else if (verb == "key") {
      if (!need(2, "key CODE down|up")) return false;
      a.kind = ScriptAction::Kind::Key;
      if (!parseKeyName(w[2], a.code)) return fail("unknown key \"" + std::string(w[2]) + "\"");
      if (!upDown(w[3], a.down)) return fail("key state is down or up, not \"" + std::string(w[3]) + "\"");
    } else if (verb == "button") {
      if (!need(2, "button NAME down|up")) return false;
      a.kind = ScriptAction::Kind::Button;
      a.name = w[2];
      if (!upDown(w[3], a.down)) return fail("button state is down or up, not \"" + std::string(w[3]) + "\"");
    } else if (verb == "axis") {
      if (!need(2, "axis NAME VALUE")) return false;
      a.kind = ScriptAction::Kind::Axis;
      a.name = w[2];
      if (!parseReal(w[3], v) || v < -1 || v > 1)
        return fail("axis value is a number from -1 to 1, not \"" + std::string(w[3]) + "\"");
      a.value = static_cast<float>(v);
    } else if (verb == "tilt") {
      if (!need(3, "tilt X Y Z")) return false;
      a.kind = ScriptAction::Kind::Tilt;
      double xyz[3];
      for (int i = 0; i < 3; ++i)
        if (!parseReal(w[2 + i], xyz[i]))
          return fail("tilt takes three numbers, not \"" + std::string(w[2 + i]) + "\"");
      a.tilt = Vector3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
    } else {
      return fail("unknown action \"" + std::string(verb) + "\" (click, back, key, button, axis, tilt)");
    }
    // The position in actions_ is the file order, which applyDue relies on when it sorts indices.
    out.actions_.push_back(std::move(a));
  }
  // Due order, file order among equals: a frame's due actions are the next ones of each list.
  for (size_t i = 0; i < out.actions_.size(); ++i)
    (out.actions_[i].atFrame ? out.byFrame_ : out.bySeconds_).push_back(i);
  // Lines timed @5, @2, @5 give the indices 1, 0, 2: the two at frame 5 keep their order.
  std::stable_sort(out.byFrame_.begin(), out.byFrame_.end(),
                   [&](size_t x, size_t y) { return out.actions_[x].frame < out.actions_[y].frame; });
  std::stable_sort(out.bySeconds_.begin(), out.bySeconds_.end(),
                   [&](size_t x, size_t y) { return out.actions_[x].seconds < out.actions_[y].seconds; });
  return true;
}

// `text` may go when this returns, because the actions hold their own copies of the names.
bool InputScript::load(const std::filesystem::path& file, InputScript& out, std::string& error) {
  std::string text, why;
  if (readRegularFile(file, kMaxSmallFileBytes, text, why) != FileReadResult::Ok) {
    error = asOneLine("the input script " + file.string() + " " + why);
    return false;
  }
  return parse(text, file.string(), out, error);
}

// The cursors only move forward, so each action is applied once, and a call that skips frames
// applies everything passed over.
void InputScript::applyDue(uint64_t frame, double clock, World& world) {
  // Only the actions now due are looked at, so a long script of late actions costs nothing a frame.
  due_.clear();
  for (; nextByFrame_ < byFrame_.size() && actions_[byFrame_[nextByFrame_]].frame <= frame; ++nextByFrame_)
    due_.push_back(byFrame_[nextByFrame_]);
  // A clock summed from frame steps can fall just short: ten steps of 0.1 make 0.9999999999999999,
  // and the tolerance still lets "1s" be due.
  for (; nextBySeconds_ < bySeconds_.size() && actions_[bySeconds_[nextBySeconds_]].seconds <= clock + 1e-9;
       ++nextBySeconds_)
    due_.push_back(bySeconds_[nextBySeconds_]);
  // With "2s" on the first line and "@5" on the second, both due now, the loops push 1 and then 0;
  // sorting restores file order.
  std::sort(due_.begin(), due_.end());
  for (size_t i : due_) {
    const ScriptAction& a = actions_[i];
    // Counted even when a click finds no button, so finished() still becomes true.
    ++applied_;
    reportUnknownName(a);
    applyScriptAction(a, world);
  }
}

// The input layer takes any name, so a misspelt one would do nothing unseen.
void InputScript::reportUnknownName(const ScriptAction& a) {
  const bool button = a.kind == ScriptAction::Kind::Button;
  if (!button && a.kind != ScriptAction::Kind::Axis) return;
  if (button ? Input::isControlButton(a.name) : Input::isControlAxis(a.name)) return;
  auto& reported = button ? reportedButtons_ : reportedAxes_;
  // insert tells whether the name is new. Buttons and axes have separate sets, so a name misused
  // as both is logged once for each.
  if (!reported.insert(a.name).second) return;
  Log::normal(asOneLine(std::string("input script: no ") + (button ? "button" : "axis") + " named \"" +
                        a.name + "\" (line " + std::to_string(a.line) + ")"));
}

void applyScriptAction(const ScriptAction& a, World& world) {
  switch (a.kind) {
    case ScriptAction::Kind::Click:
      // Looked up when the click is applied, so actions before it in the same frame have already
      // taken effect.
      if (Button* b = findClickableButton(world, a.name)) {
        b->click();
      } else {
        Log::normal(asOneLine("click: no active, clickable button named \"" + a.name + "\""));
      }
      break;
    case ScriptAction::Kind::Back:
      Input::setKey(keycode::kEscape, true);
      Input::setKey(keycode::kEscape, false);
      break;
    case ScriptAction::Kind::Key: Input::setKey(a.code, a.down); break;
    // As a player's finger: a hidden on-screen button cannot be pressed.
    case ScriptAction::Kind::Button: TouchControls::setButtonFor(world, a.name, a.down); break;
    case ScriptAction::Kind::Axis: Input::setAxis(a.name, a.value); break;
    case ScriptAction::Kind::Tilt: Input::setAcceleration(a.tilt); break;
  }
}

}  // namespace kestrel
