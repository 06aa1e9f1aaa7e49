/*
 * Keeps achievement percentages in one process-wide map and mirrors them to a JSON file beside the
 * current preference store. Reports and queries go through current(), which loads the file on
 * first use and again when the store's path has changed. A report that raises a value rewrites the
 * whole file before its callback runs. Files that cannot be used are moved aside during loading,
 * so a later save does not replace them.
 */
#include "platform/services/achievements.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_files.h"
#include "platform/prefs/store_file.h"
#include "platform/services/settings.h"

namespace kestrel {
namespace {

using json = nlohmann::json;
using Progress = std::map<std::string, double, std::less<>>;

constexpr std::size_t kMaxFileBytes = 1 << 20;

struct State {
  bool loaded = false;
  std::filesystem::path file;  // empty: memory only
  Progress progress;
};

// Built on the first call, so it does not depend on the order in which other statics are set up.
State& state() {
  static State s;
  return s;
}

// Worked out anew on each call, which is how current() notices a switched store.
std::filesystem::path currentFile() {
  std::filesystem::path store = PreferenceStore::current().filePath();
  return store.empty() ? std::filesystem::path() : store.parent_path() / Achievements::kFileName;
}

// Keeps a file that could not be read whole, never over an earlier one.
void setAside(const std::filesystem::path& file) {
  PrefsFiles& fs = PrefsFiles::system();
  std::string error;
  // Tries ".damaged", then ".damaged.1" up to ".damaged.999". A name already taken moves on to the
  // next number; any other failure ends the attempt.
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path aside = file;
    aside += n == 0 ? ".damaged" : ".damaged." + std::to_string(n);
    switch (fs.moveAside(file, aside, error)) {
      case PrefsFiles::MoveResult::Moved:
        Log::error("Achievements: kept the damaged file as " + aside.filename().string());
        return;
      case PrefsFiles::MoveResult::TargetExists: continue;
      case PrefsFiles::MoveResult::Failed:
        Log::error("Achievements: cannot set " + file.string() + " aside: " + error);
        return;
    }
  }
  Log::error("Achievements: cannot set " + file.string() + " aside: too many damaged copies");
}

// Starts from an empty state and records the path before reading. A missing or unreadable file
// therefore still counts as loaded, and current() does not read it again on every call.
void load(State& s) {
  s = State{};
  s.loaded = true;
  s.file = currentFile();
  if (s.file.empty()) return;
  std::string bytes, error;
  switch (PrefsFiles::system().read(s.file, kMaxFileBytes, bytes, error)) {
    case PrefsFiles::ReadResult::Ok: break;
    case PrefsFiles::ReadResult::Missing: return;
    case PrefsFiles::ReadResult::TooLarge:
      Log::error("Achievements: " + s.file.string() + " is larger than " + std::to_string(kMaxFileBytes) +
                 " bytes; starting without it");
      setAside(s.file);
      return;
    case PrefsFiles::ReadResult::Failed:
      // Kept aside rather than overwritten by the next save.
      Log::error("Achievements: cannot read " + s.file.string() + ": " + error + "; starting without it");
      setAside(s.file);
      return;
  }
  json doc;
  std::string why;
  if (!parseJson(bytes, doc, why) || !doc.is_object()) {
    Log::error("Achievements: " + s.file.string() +
               " is not a JSON object of percentages; starting without it");
    setAside(s.file);
    return;
  }
  bool damaged = false;
  for (const auto& [id, value] : doc.items()) {
    // The type is tested first because get<double>() throws on a string or an object. Both ends
    // are allowed: 0 and 100 are kept, while 100.5 is skipped.
    if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 100)) {
      Log::error("Achievements: " + s.file.string() + ": '" + id +
                 "' must be a percentage from 0 to 100, got " + value.dump() + "; skipped");
      damaged = true;
      continue;
    }
    s.progress[id] = value.get<double>();
  }
  // Moved once, after the loop, however many entries were bad. The good ones stay in memory and go
  // into a new file at the next save.
  if (damaged) setAside(s.file);
}

State& current() {
  State& s = state();
  // A front end that switches preference stores switches achievement files with it.
  if (!s.loaded || s.file != currentFile()) load(s);
  return s;
}

// Having no file counts as success, so memory-only progress is reported as recorded.
bool save(const State& s) {
  if (s.file.empty()) return true;
  json doc = json::object();
  for (const auto& [id, percent] : s.progress) doc[id] = percent;
  std::string bytes = doc.dump(2) + "\n";
  PrefsFiles& fs = PrefsFiles::system();
  std::filesystem::path dir = s.file.parent_path();
  std::string error;
  // The order matters: the folder must exist before the file is written, and it is synced last so
  // that the rename itself reaches the disk. The first failing step skips the rest and leaves its
  // reason in `error`.
  bool ok = fs.createDirectories(dir, error) && replaceFileAtomically(fs, s.file, bytes, error) &&
            fs.syncDirectory(dir, error);
  if (!ok) Log::error("Achievements: cannot save " + s.file.string() + ": " + error);
  return ok;
}

void answer(const Achievements::Callback& done, bool ok) {
  if (done) done(ok);
}

}  // namespace

std::string Achievements::localUser() { return Settings::get("achievements.localUser"); }
bool Achievements::isAuthenticated() { return !localUser().empty(); }
void Achievements::authenticate(const Callback& done) { answer(done, isAuthenticated()); }

void Achievements::reportProgress(const std::string& id, double percent, const Callback& done) {
  if (!isAuthenticated()) {
    Log::normal("Achievements: nobody is signed in; progress for '" + id + "' not recorded");
    return answer(done, false);
  }
  // NaN has to be caught here, because clamp would pass it through and comparisons with it are
  // false.
  if (id.empty() || std::isnan(percent)) {
    Log::error(id.empty() ? std::string("Achievements: progress reported without an achievement id")
                          : "Achievements: progress for '" + id + "' is not a number; not recorded");
    return answer(done, false);
  }
  State& s = current();
  // 130 becomes 100 and -5 becomes 0.
  double clamped = std::clamp(percent, 0.0, 100.0);
  // emplace leaves an existing entry alone and returns it, so one lookup serves both cases. With
  // 60 stored, a report of 40 or 60 answers true without touching the file; 75 replaces it and is
  // saved.
  auto [it, added] = s.progress.emplace(id, clamped);
  if (!added) {
    if (clamped <= it->second) return answer(done, true);  // already there or beyond
    it->second = clamped;
  }
  answer(done, save(s));
}

double Achievements::progress(const std::string& id) {
  const Progress& p = current().progress;
  auto it = p.find(id);
  return it == p.end() ? 0.0 : it->second;
}

// Returns the live map, not a copy: later reports show up in it, and a reload or a switch of store
// replaces its contents, which ends any iterators held.
const std::map<std::string, double, std::less<>>& Achievements::all() { return current().progress; }

std::filesystem::path Achievements::filePath() { return currentFile(); }

// Calls load directly because current() would skip reading when the path is unchanged.
void Achievements::reload() { load(state()); }

}  // namespace kestrel
