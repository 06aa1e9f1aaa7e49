/*
 * Writes a recorded run as lines of text and reads it back. The writers join header, frames and
 * ending, and withCheckLine appends a hash of the bytes before it. Reading runs verify first,
 * which judges the first line, the version and that hash; only then does parse walk the lines in
 * order. Writers and parse each hold the grammar in code, so a changed line needs a change in
 * both. On failure the result may be partly filled.
 */
#include "platform/runner/replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/core/file_read.h"
#include "platform/input/input.h"
#include "platform/runner/option_scan.h"

namespace kestrel {
namespace {

constexpr std::string_view kMagic = "kestrel-replay 1";
constexpr std::string_view kCheck = "check ";

// 64-bit FNV-1a, which relies on unsigned wrapping. Bytes are taken as unsigned char, because a
// sign-extended byte of 0x80 or more would also disturb the upper bits of h.
uint64_t fnv1a(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex(uint64_t v) {
  // Sixteen digits and the terminator. The zero padding matters because verify compares the check
  // value as text: 255 becomes 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

// Shortest text that reads back as the same float.
std::string real(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// The index is the number kept in ReplayEvent::value and later cast to InputDevice, so the order
// has to follow that enum.
constexpr std::string_view kDeviceNames[kInputDeviceCount] = {"keyboard", "controller", "touch"};

// Splits at spaces only. The results are views into the text behind `line`, and a blank line gives
// an empty list, which callers test before reading the first word.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The text after the first `n` words.
std::string_view restAfter(std::string_view line, int n) {
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  // Just one separating space is dropped, and further spaces belong to the value: after two words
  // of "text k  a" the rest is " a".
  if (i < line.size()) ++i;
  return line.substr(std::min(i, line.size()));
}

// Keeps references to the file name and the error string, so both must outlive it. fail names the
// line next gave out last.
class Reader {
 public:
  Reader(std::string_view text, const std::string& file, std::string& error)
      : text_(text), file_(file), error_(error) {}

  bool next(std::string_view& line) {
    if (text_.empty()) return false;
    size_t nl = text_.find('\n');
    line = text_.substr(0, nl);
    text_ = nl == std::string_view::npos ? std::string_view{} : text_.substr(nl + 1);
    ++lineNo_;
    return true;
  }
  bool fail(const std::string& what) {
    error_ = file_ + ":" + std::to_string(lineNo_) + ": " + what;
    return false;
  }
  int lineNo() const { return lineNo_; }

 private:
  std::string_view text_;
  const std::string& file_;
  std::string& error_;
  int lineNo_ = 0;
};

bool parseEvent(std::string_view rest, const std::string& file, int lineNo, ReplayEvent& e, bool& after,
                std::string& error) {
  after = rest.starts_with("after ");
  if (after) rest.remove_prefix(6);
  auto w = words(rest);
  auto fail = [&](const std::string& what) {
    error = file + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  if (w.empty()) return fail("a frame line without an action");
  const std::string_view verb = w[0];
  if (verb == "device") {
    e.kind = ReplayEvent::Kind::Device;
    for (int i = 0; i < kInputDeviceCount; ++i)
      if (w.size() == 2 && w[1] == kDeviceNames[i]) return e.value = i, true;
    return fail("usage: device keyboard|controller|touch");
  }
  if (verb == "screen") {
    e.kind = ReplayEvent::Kind::Screen;
    if (w.size() != 3 || !parseWhole(w[1], e.value) || !parseWhole(w[2], e.height) || e.value <= 0 ||
        e.height <= 0)
      return fail("usage: screen WIDTH HEIGHT (pixels)");
    return true;
  }
  if (verb == "focus") {
    e.kind = ReplayEvent::Kind::Focus;
    if (w.size() == 2 && (w[1] == "lost" || w[1] == "back")) return e.value = w[1] == "lost", true;
    return fail("usage: focus lost|back");
  }
  if (verb == "ad") {
    e.kind = ReplayEvent::Kind::Ad;
    // Ad answers belong after the frame even without the "after " prefix, which replayFrameText
    // leaves out for them.
    after = true;
    if (w.size() == 2 && (w[1] == "close" || w[1] == "through")) return e.answer = std::string(w[1]), true;
    return fail("usage: ad close|through");
  }
  // The input script's own actions, read by its own parser.
  InputScript one;
  std::string why;
  // The script parser reads whole lines, so a fixed frame number goes in front: "key 119 down" is
  // read as "@1 key 119 down". Requiring exactly one action makes front() below valid.
  if (!InputScript::parse("@1 " + std::string(rest), file, one, why) || one.actions().size() != 1)
    return fail(why.empty() ? "unreadable action" : why.substr(why.find(": ") + 2));
  e.kind = ReplayEvent::Kind::Input;
  e.action = one.actions().front();
  return true;
}

// Splits off and verifies the check line. `body` is everything before it.
bool verify(std::string_view text, const std::string& file, std::string_view& body, std::string& error) {
  // The character after the magic must end the line, otherwise "kestrel-replay 10" would pass for
  // "kestrel-replay 1".
  if (!text.starts_with(kMagic) || (text.size() > kMagic.size() && text[kMagic.size()] != '\n')) {
    error = file + ": not a Kestrel replay (it does not start with \"" + std::string(kMagic) + "\")";
    return false;
  }
  // Another version's replay is named as such before anything else is judged.
  std::string_view second = text.substr(std::min(text.size(), kMagic.size() + 1));
  second = second.substr(0, second.find('\n'));
  // replayHeaderText puts the version on the second line. If something else stands there, the
  // matter is left to parse, which demands a version line.
  if (second.starts_with("version ")) {
    const std::string_view v = second.substr(8);
    if (v != KESTREL_VERSION) {
      error = file + ": recorded by Kestrel " + std::string(v) + "; this is Kestrel " + KESTREL_VERSION +
              ", which plays only its own replays";
      return false;
    }
  }
  // One final newline is set aside so that rfind finds the newline ahead of the last line, not the
  // one that closes it.
  std::string_view t = text;
  if (t.ends_with('\n')) t.remove_suffix(1);
  const size_t nl = t.rfind('\n');
  const std::string_view last = nl == std::string_view::npos ? t : t.substr(nl + 1);
  if (!last.starts_with(kCheck)) {
    error = file + ": cut short (the check line at its end is missing)";
    return false;
  }
  // nl is a real position here: text without one is just the magic line, refused above. The body
  // keeps the newline at nl because withCheckLine hashed it too.
  body = text.substr(0, nl + 1);
  if (last.substr(kCheck.size()) != hex(fnv1a(body))) {
    error = file + ": damaged (its check value does not match its contents)";
    return false;
  }
  return true;
}

// With `frames` false the hash, the header and the ending are still checked, but frame lines are
// passed over and their count is not compared.
bool parse(std::string_view text, const std::string& file, Replay& out, bool frames, std::string& error) {
  out = Replay();
  std::string_view body;
  if (!verify(text, file, body, error)) return false;
  Reader r(body, file, error);
  std::string_view line;
  r.next(line);  // the magic line
  uint64_t frameCount = 0;
  bool sawFrames = false, sawVersion = false;
  // The header, up to "frames N".
  while (!sawFrames && r.next(line)) {
    auto w = words(line);
    if (w.empty()) return r.fail("an empty line in the header");
    const std::string_view key = w[0];
    // A known key with the wrong number of words falls through to the unknown-line branch, while
    // an unreadable value clears `ok`. So "seed 1 2" is an unknown header line and "seed x" a bad
    // value.
    bool ok = true;
    if (key == "version" && w.size() == 2) {
      // Every version line, not only the one the check above read: the last
      // one read would be written back as the first.
      if (w[1] != KESTREL_VERSION)
        return r.fail("a version line of another Kestrel (\"" + std::string(line.substr(0, 40)) + "\")");
      out.version = std::string(w[1]);
      sawVersion = true;
    } else if (key == "content" && w.size() == 2) {
      out.content = std::string(w[1]);
    } else if (key == "date") {
      out.date = std::string(restAfter(line, 1));
    } else if (key == "seed" && w.size() == 2) {
      ok = parseWhole(w[1], out.seed);
    } else if (key == "start" && w.size() == 4) {
      ok = parseWhole(w[1], out.scene) && parseWhole(w[2], out.level) && parseWhole(w[3], out.heli);
    } else if (key == "screen" && w.size() == 3) {
      ok = parseWhole(w[1], out.width) && parseWhole(w[2], out.height) && out.width > 0 && out.height > 0;
    } else if (key == "pref" && w.size() >= 3) {
      int v = 0;
      ok = parseWhole(w[1], v);
      // The number stands before the name, so the name may contain spaces: "pref 3 best score"
      // sets "best score" to 3. A repeated name keeps the last value.
      out.prefs[std::string(restAfter(line, 2))] = v;
    } else if ((key == "setting" || key == "text") && w.size() >= 2) {
      auto& list = key == "setting" ? out.settings : out.texts;
      // The key is a single word and the value is the rest, which may be empty, so two words are
      // enough.
      list.emplace_back(std::string(w[1]), std::string(restAfter(line, 2)));
    } else if (key == "mission" && w.size() == 4) {
      ok = parseWhole(w[1], out.missionFrame) && parseWhole(w[2], out.missionLevel) &&
           parseWhole(w[3], out.missionHeli);
    } else if (key == "frames" && w.size() == 2) {
      ok = parseWhole(w[1], frameCount);
      sawFrames = true;
    } else {
      return r.fail("unknown header line \"" + std::string(line.substr(0, 40)) + "\"");
    }
    if (!ok) return r.fail("bad value in \"" + std::string(line.substr(0, 40)) + "\"");
  }
  if (!sawVersion) return r.fail("the header has no version line");
  if (!sawFrames) return r.fail("the header has no frames line");
  if (frames) out.frames.reserve(frameCount);
  // Number of the frame opened last; with `frames` set it equals out.frames.size().
  uint64_t seen = 0;
  while (r.next(line)) {
    if (!line.starts_with('@')) {
      auto w = words(line);
      if (!w.empty() && w[0] == "outcome" && w.size() == 2) {
        out.outcome = std::string(w[1]);
        continue;
      }
      if (!w.empty() && w[0] == "summary") {
        out.summary = std::string(restAfter(line, 1));
        continue;
      }
      return r.fail("unknown line \"" + std::string(line.substr(0, 40)) + "\"");
    }
    if (!frames) continue;
    const size_t sp = line.find(' ');
    uint64_t n = 0;
    if (sp == std::string_view::npos || !parseWhole(line.substr(1, sp - 1), n))
      return r.fail("a frame line starts with @N and an action");
    const std::string_view rest = line.substr(sp + 1);
    if (rest.starts_with("dt ")) {
      double dt = 0;
      // Frames count from 1 without gaps or repeats: after frame 4 only "@5 dt" is accepted.
      if (n != seen + 1)
        return r.fail("frame " + std::to_string(n) + " follows frame " + std::to_string(seen));
      if (!parseReal(rest.substr(3), dt) || dt < 0) return r.fail("a frame time is seconds of at least 0");
      seen = n;
      out.frames.push_back({static_cast<float>(dt), {}, {}});
      continue;
    }
    // An action belongs to the frame opened last. The zero test catches "@0 back" ahead of the
    // first dt line, when out.frames.back() would have no element.
    if (n != seen || seen == 0)
      return r.fail("an action for frame " + std::to_string(n) + " before its dt line");
    ReplayEvent e;
    bool after = false;
    if (!parseEvent(rest, file, r.lineNo(), e, after, error)) return false;
    (after ? out.frames.back().after : out.frames.back().before).push_back(std::move(e));
  }
  if (frames && seen != frameCount)
    return r.fail("the header says " + std::to_string(frameCount) + " frames, the file holds " +
                  std::to_string(seen));
  // An empty summary counts as a missing one, so replayFromJournal has to write "{}" there.
  if (out.summary.empty()) return r.fail("no summary line at the end");
  return true;
}

bool load(const std::filesystem::path& file, Replay& out, bool frames, std::string& error) {
  std::string text, why;
  if (readRegularFile(file, kMaxReplayBytes, text, why) != FileReadResult::Ok) {
    error = "the replay " + file.string() + " " + why;
    return false;
  }
  return parse(text, file.string(), out, frames, error);
}

}  // namespace

// The counterpart of parseEvent. A Device value must be a valid index into kDeviceNames.
std::string replayEventText(const ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEvent::Kind::Device: return "device " + std::string(kDeviceNames[e.value]);
    case ReplayEvent::Kind::Screen:
      return "screen " + std::to_string(e.value) + " " + std::to_string(e.height);
    case ReplayEvent::Kind::Focus: return e.value ? "focus lost" : "focus back";
    case ReplayEvent::Kind::Ad: return "ad " + e.answer;
    case ReplayEvent::Kind::Input: break;
  }
  const ScriptAction& a = e.action;
  const char* state = a.down ? " down" : " up";
  switch (a.kind) {
    case ScriptAction::Kind::Click: return "click " + a.name;
    case ScriptAction::Kind::Back: return "back";
    case ScriptAction::Kind::Key: return "key " + std::to_string(a.code) + state;
    case ScriptAction::Kind::Button: return "button " + a.name + state;
    case ScriptAction::Kind::Axis: return "axis " + a.name + " " + real(a.value);
    case ScriptAction::Kind::Tilt:
      return "tilt " + real(a.tilt.x) + " " + real(a.tilt.y) + " " + real(a.tilt.z);
  }
  return "";
}

// The version has to come second, where verify looks for it. Values must hold no newline, which
// would start another line for parse.
std::string replayHeaderText(const Replay& r) {
  std::string s;
  auto line = [&](const std::string& l) {
    s += l;
    s += '\n';
  };
  line(std::string(kMagic));
  line("version " + r.version);
  line("date " + r.date);
  // Left out when empty, because parse would refuse a "content" line without a value as an unknown
  // header line.
  if (!r.content.empty()) line("content " + r.content);
  line("seed " + std::to_string(r.seed));
  line("start " + std::to_string(r.scene) + " " + std::to_string(r.level) + " " + std::to_string(r.heli));
  line("screen " + std::to_string(r.width) + " " + std::to_string(r.height));
  for (const auto& [k, v] : r.prefs) line("pref " + std::to_string(v) + " " + k);
  for (const auto& [k, v] : r.settings) line("setting " + k + " " + v);
  for (const auto& [k, v] : r.texts) line("text " + k + " " + v);
  return s;
}

// The dt line goes first because parse accepts actions only for an opened frame. A step of 1/60 in
// frame 3 gives "@3 dt 0.0166666675".
std::string replayFrameText(const ReplayFrame& f, uint64_t frame) {
  std::string s;
  const std::string at = "@" + std::to_string(frame) + " ";
  s += at + "dt " + real(f.dt) + "\n";
  for (const ReplayEvent& e : f.before) s += at + replayEventText(e) + "\n";
  // The ad's answers say by their verb that they come after the frame; other actions say so.
  for (const ReplayEvent& e : f.after)
    s += at + (e.kind == ReplayEvent::Kind::Ad ? "" : "after ") + replayEventText(e) + "\n";
  return s;
}

std::string replayText(const Replay& r) {
  std::string s = replayHeaderText(r);
  s.reserve(s.size() + 40 * r.frames.size() + 1024);
  s += "mission " + std::to_string(r.missionFrame) + " " + std::to_string(r.missionLevel) + " " +
       std::to_string(r.missionHeli) + "\n";
  s += "frames " + std::to_string(r.frames.size()) + "\n";
  for (size_t i = 0; i < r.frames.size(); ++i) s += replayFrameText(r.frames[i], i + 1);
  // parse would refuse an "outcome" line without a value, so an empty outcome is written as a
  // word.
  s += "outcome " + (r.outcome.empty() ? std::string("quit") : r.outcome) + "\n";
  s += "summary " + r.summary + "\n";
  return withCheckLine(std::move(s));
}

// Sorts lines without parsing their values. The latest mission line is held back and put just
// before "frames", the last place where parse accepts it; the default stands if there is none.
std::string replayFromJournal(std::string_view journal) {
  std::string header, frames, mission = "mission 0 0 0";
  uint64_t count = 0;
  std::string last;  // the lines of the frame being read, kept once the next one begins
  bool inFrames = false;
  while (!journal.empty()) {
    const size_t nl = journal.find('\n');
    if (nl == std::string_view::npos) break;  // a line cut off by the stop
    const std::string_view line = journal.substr(0, nl);
    journal.remove_prefix(nl + 1);
    const size_t sp = line.find(' ');
    if (line.starts_with("mission ")) {
      mission = std::string(line);
    } else if (line.starts_with('@') && sp != std::string_view::npos) {
      inFrames = true;
      // A dt line shows that the block before it is complete, so that block is kept and counted.
      // With dt lines for frames 1, 2 and 3, the count ends at 2 and frame 3 stays behind in
      // `last`.
      if (line.substr(sp + 1).starts_with("dt ") && !last.empty()) {
        frames += last;
        last.clear();
        ++count;
      }
      last += std::string(line) + "\n";
    } else if (!inFrames) {
      header += std::string(line) + "\n";
    }
  }
  // The frame written last may have been cut short: only the ones before it count.
  return withCheckLine(header + mission + "\nframes " + std::to_string(count) + "\n" + frames +
                       "outcome stopped\nsummary {}\n");
}

std::string contentFingerprint(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no fixed order, and the order of the files changes the value below.
  std::sort(files.begin(), files.end());
  uint64_t h = fnv1a("");
  for (const auto& f : files) {
    std::string bytes, why;
    readRegularFile(f, kMaxContentFileBytes, bytes, why);
    const std::string name = f.lexically_relative(dir).generic_string();
    // Name and bytes are hashed apart, so a rename changes the value as an edit does. The name is
    // relative, which keeps the folder's location out.
    h = (h ^ fnv1a(name)) * 1099511628211ull;
    h = (h ^ fnv1a(bytes)) * 1099511628211ull;
  }
  return hex(h);
}

std::string checkReplayContent(const Replay& r, const std::string& file, const std::filesystem::path& dir) {
  // A replay without a fingerprint is accepted, and the short-circuit then spares reading the
  // folder.
  if (r.content.empty() || r.content == contentFingerprint(dir)) return {};
  return file +
         ": recorded with other game content (a scene, level, template or sound changed since), so it "
         "would not play as it went";
}

std::string withCheckLine(std::string body) {
  // The hash is worked out before anything is appended, so it covers what verify later takes as
  // the body. `body` must already end in a newline.
  body += std::string(kCheck) + hex(fnv1a(body)) + "\n";
  return body;
}

bool parseReplay(std::string_view text, const std::string& fileName, Replay& out, std::string& error) {
  return parse(text, fileName, out, true, error);
}

bool loadReplay(const std::filesystem::path& file, Replay& out, std::string& error) {
  return load(file, out, true, error);
}

bool loadReplayHeader(const std::filesystem::path& file, Replay& out, std::string& error) {
  return load(file, out, false, error);
}

}  // namespace kestrel
