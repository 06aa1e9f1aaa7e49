// The small content and data formats: models, particle effects, sound
// recipes, the preference file, plain JSON, ads.json, the content folder's
// settings.json, the player's settings.json and replays. The first byte picks
// the reader. ads.json and both settings files are read from folders, so the
// input is written into folders of this process's own.
#include <cstdlib>

#include "fuzz_main.h"
#include "platform/audio/synth.h"
#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/prefs/prefs_json.h"
#include "platform/prefs/settings_store.h"
#include "platform/render/model.h"
#include "platform/render/particle_effect.h"
#include "platform/runner/replay.h"
#include "platform/services/ad_settings.h"
#include "platform/services/settings.h"
#include "scratch_dir.h"

namespace {

// A replay that reads must write out as text that reads again to the same frames.
void replayRoundTrip(std::string_view text) {
  kestrel::Replay replay, again;
  std::string error;
  if (!kestrel::parseReplay(text, "fuzz.replay", replay, error)) return;
  if (!kestrel::parseReplay(kestrel::replayText(replay), "again.replay", again, error) ||
      again.frames.size() != replay.frames.size() || again.outcome != replay.outcome)
    std::abort();
}

}  // namespace

void fuzzOne(std::string_view bytes) {
  using namespace kestrel;
  namespace fs = std::filesystem;
  if (bytes.empty()) return;
  const unsigned char which = static_cast<unsigned char>(bytes[0]);
  const std::string text(bytes.substr(1));
  std::string error;
  switch (which % 9) {
    case 0: Model::parse("fuzz", text, "fuzz.json", error); break;
    case 1: ParticleEffect::parse("fuzz", text, "fuzz.json", error); break;
    case 2: {
      SynthRecipe recipe;
      // Rendering a short clip too: a recipe that parses must synthesise.
      if (parseSynthRecipe(text, recipe).empty()) synthesize(recipe, 0.05f, 8000, 1, (which & 8) != 0);
      break;
    }
    case 3: prefs_json::parse(text); break;
    case 4: {
      nlohmann::json doc;
      parseJson(text, doc, error);
      break;
    }
    case 5: {
      const fs::path dir = fuzzing::scratchDir() / "ads";
      fs::create_directories(dir);
      fuzzing::writeFile(dir / AdSettings::kFileName, text);
      Content::setDir(dir);
      AdSettings::reload();
      break;
    }
    case 6: {
      const fs::path dir = fuzzing::scratchDir() / "settings";
      fs::create_directories(dir);
      fuzzing::writeFile(dir / Settings::kFileName, text);
      Content::setDir(dir);
      Settings::reload();
      Settings::getInt("ui.fontSize", 16);
      Settings::get("ui.font");
      break;
    }
    case 7: {
      // A damaged file is kept aside next to it: a fresh folder each time.
      const fs::path dir = fuzzing::scratchDir() / "data";
      fs::remove_all(dir);
      fs::create_directories(dir);
      fuzzing::writeFile(dir / "settings.json", text);
      SettingsStore store(dir);
      for (const SettingInfo& s : knownSettings()) {
        switch (s.kind) {
          case SettingInfo::Kind::Number: store.number(s.key); break;
          case SettingInfo::Kind::Flag: store.flag(s.key); break;
          case SettingInfo::Kind::Choice: store.choice(s.key); break;
        }
      }
      break;
    }
    case 8:
      replayRoundTrip(text);
      // A journal a stopped run left is made into a replay of its own.
      replayRoundTrip(replayFromJournal(text));
      break;
  }
}
