// crash_writer DATA_DIR FIRST: saves generation after generation of the
// preference store, the settings file and the achievements file in DATA_DIR,
// starting at generation FIRST, until it is killed. Generation k sets every
// one of its keys in each file to k, so a file that mixes two saves shows it.
// On standard output: "ready" once the stores are loaded, then "done K" after
// generation K is saved in all three files. Any failed save exits 1.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crash_generations.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/settings_store.h"
#include "platform/services/achievements.h"
#include "platform/services/settings.h"

namespace {

using namespace kestrel;
using namespace kestrel::crash_test;

// Unbuffered, so that a line the test reads was written before the kill.
void say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(1);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "crash_writer: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: crash_writer DATA_DIR FIRST");
  const std::filesystem::path dir = argv[1];
  const long long first = std::atoll(argv[2]);
  if (first < 1) fail("FIRST must be a generation from 1");

  Settings::set("achievements.localUser", "crash-writer");
  PreferenceStore store(dir);
  SettingsStore settings(dir);
  PreferenceStore::setCurrent(&store);
  SettingsStore::setCurrent(&settings);
  say("ready");

  for (long long k = first; k <= kMaxGeneration; ++k) {
    for (int i = 0; i < kKeys; ++i) store.setInt(prefsKey(i), static_cast<int>(k));
    if (!store.flush()) fail("prefs: generation " + std::to_string(k) + " not saved");
    for (int i = 0; i < kKeys; ++i) settings.setText(settingsKey(i), std::to_string(k));
    if (!settings.flush()) fail("settings: generation " + std::to_string(k) + " not saved");
    // Each report saves the whole achievements file on its own.
    for (int i = 0; i < kAchievements; ++i) {
      bool saved = false;
      Achievements::reportProgress(achievementId(i), percentOf(k), [&](bool ok) { saved = ok; });
      if (!saved) fail("achievements: generation " + std::to_string(k) + " not saved");
    }
    say("done " + std::to_string(k));
  }
  fail("ran out of generations");
}
