#include "platform/audio/audio_clip.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/audio/synth.h"
#include "platform/audio/wav_file.h"
#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/runner/one_line.h"

namespace kestrel {
namespace {

using json = nlohmann::json;

constexpr const char* kSoundList = "sounds/sounds.json";
constexpr const char* kSoundDir = "sounds";

// The clips of one content folder, read on first use.
struct Catalog {
  std::filesystem::path dir;
  bool loaded = false;
  // Holds every usable entry from the start, at first without samples. Each name in the two maps
  // below is also here, and load() removes it there once it has been dealt with.
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  // Recipes of clips not loaded yet: a clip is synthesised on its first load.
  std::map<std::string, SynthRecipe, std::less<>> recipes;
  // Sound files of clips not loaded yet, relative to the sounds folder; read on first load.
  std::map<std::string, std::string, std::less<>> files;
};

Catalog& catalog() {
  static Catalog c;
  return c;
}

// One clip entry; an empty string when it is usable, else what is wrong. A
// usable clip whose recipe is broken gets synthProblem and no recipe.
std::string readClip(const std::string& name, const json& entry, std::shared_ptr<const AudioClip>& out,
                     std::optional<SynthRecipe>& recipe, std::string& synthProblem, std::string& wav) {
  if (!entry.is_object()) return "is not an object";
  float length = 0;
  bool loop = false;
  int sampleRate = AudioClip::kDefaultSampleRate;
  int channels = 1;
  auto lengthIt = entry.find("length");
  if (lengthIt == entry.end()) return "has no length";
  for (const auto& [key, value] : entry.items()) {
    if (key == "length") {
      if (!value.is_number() ||
          !(value.get<double>() > 0 && value.get<double>() <= AudioClip::kMaxLengthSeconds))
        return "length must be a number of seconds above 0 and at most " +
               std::to_string(static_cast<int>(AudioClip::kMaxLengthSeconds)) + ", got " + value.dump();
      length = value.get<float>();
    } else if (key == "loop") {
      if (!value.is_boolean()) return "loop must be true or false, got " + value.dump();
      loop = value.get<bool>();
    } else if (key == "sampleRate") {
      if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 384000)
        return "sampleRate must be a whole number of Hz from 1 to 384000, got " + value.dump();
      sampleRate = value.get<int>();
    } else if (key == "channels") {
      if (!value.is_number_integer() || (value.get<int64_t>() != 1 && value.get<int64_t>() != 2))
        return "channels must be 1 or 2, got " + value.dump();
      channels = value.get<int>();
    } else if (key == "wav") {
      if (!value.is_string() || value.get<std::string>().empty())
        return "wav must be the name of a WAV file in the sounds folder, got " + value.dump();
      std::filesystem::path p(value.get<std::string>());
      bool inside = p.is_relative();
      for (const auto& part : p) inside = inside && part != "..";
      if (!inside) return "wav must name a file inside the sounds folder, got " + value.dump();
      wav = value.get<std::string>();
    } else if (key == "synth") {
      recipe.emplace();
      synthProblem = parseSynthRecipe(value.dump(), *recipe);
      if (!synthProblem.empty()) recipe.reset();
    } else {
      return "has an unknown field '" + key + "' (known: length, loop, sampleRate, channels, synth, wav)";
    }
  }
  if (static_cast<double>(length) * sampleRate > AudioClip::kMaxFrames)
    return "is too long for its sample rate (" + std::to_string(length) + " s at " +
           std::to_string(sampleRate) + " Hz; at most " +
           std::to_string(static_cast<long long>(AudioClip::kMaxFrames)) + " frames)";
  // Made at start-up: a recipe of many long layers would hold the game up for minutes.
  if (recipe && synthLayerFrames(*recipe, length, sampleRate, loop) > kMaxSynthLayerFrames) {
    synthProblem = "takes " +
                   std::to_string(std::llround(synthLayerFrames(*recipe, length, sampleRate, loop))) +
                   " layer frames to make (each layer's seconds times the sample rate, summed); at most " +
                   std::to_string(static_cast<long long>(kMaxSynthLayerFrames));
    recipe.reset();
  }
  out = AudioClip::make(name, length, loop, sampleRate, channels);
  return {};
}

void readCatalog(Catalog& c) {
  c.dir = Content::dir();
  c.loaded = true;
  c.clips.clear();
  c.recipes.clear();
  c.files.clear();
  std::filesystem::path file = c.dir / kSoundList;
  json doc;
  std::string why;
  if (!readJsonFile(file, kMaxSmallFileBytes, doc, why)) {
    Log::error("Sounds: " + file.string() + " " + why + "; no clips loaded");
    return;
  }
  auto clips = doc.is_object() ? doc.find("clips") : doc.end();
  if (!doc.is_object() || clips == doc.end() || !clips->is_object()) {
    Log::error("Sounds: " + file.string() + " needs an object \"clips\" of clip entries; no clips loaded");
    return;
  }
  for (const auto& [name, entry] : clips->items()) {
    std::shared_ptr<const AudioClip> clip;
    std::optional<SynthRecipe> recipe;
    std::string synthProblem, wav;
    std::string problem = readClip(name, entry, clip, recipe, synthProblem, wav);
    if (!problem.empty()) {
      // A clip's name and values come from the file: control bytes go escaped to the terminal.
      Log::error(asOneLine("Sounds: " + file.string() + ": clip '" + name + "' " + problem + "; skipped"));
      continue;
    }
    if (!synthProblem.empty())
      Log::error(asOneLine("Sounds: " + file.string() + ": clip '" + name + "' synth: " + synthProblem +
                           "; the clip plays silent"));
    if (recipe) c.recipes.emplace(name, std::move(*recipe));
    if (!wav.empty()) c.files.emplace(name, std::move(wav));
    c.clips.emplace(name, std::move(clip));
  }
}

// Where a clip's sound file may be: the content folder's sounds, then the
// sounds the build made (spoken lines), which a copied or installed content
// folder may not carry. First found wins.
std::vector<std::filesystem::path> soundFileCandidates(const std::filesystem::path& contentDir,
                                                       const std::string& file) {
  std::vector<std::filesystem::path> out{contentDir / kSoundDir / file};
#ifdef KESTREL_GENERATED_SOUNDS_DIR
  out.push_back(std::filesystem::path(KESTREL_GENERATED_SOUNDS_DIR) / file);
#endif
  return out;
}

// The clip filled from its sound file; null (with a line saying why) when
// there is none to read, so that its recipe is used.
std::shared_ptr<const AudioClip> clipFromFile(const Catalog& c, const AudioClip& entry,
                                              const std::string& file) {
  for (const std::filesystem::path& p : soundFileCandidates(c.dir, file)) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent and the next candidate
    // is tried, where the other form would throw.
    if (!std::filesystem::exists(p, ec)) continue;
    WavData wav;
    std::string why;
    if (!readWavFile(p, wav, why)) {
      Log::error("Sounds: " + p.string() + " " + why + "; clip '" + entry.name() + "' plays its recipe");
      // A file that exists but cannot be read ends the search; later candidates are not tried.
      return nullptr;
    }
    // Length, rate and channels come from the file, and only the name and the loop flag from the
    // list. 66150 frames at 44100 Hz make 1.5 s, whatever length the list gives.
    float length = static_cast<float>(static_cast<double>(wav.frames()) / wav.sampleRate);
    return AudioClip::make(entry.name(), length, entry.loop(), wav.sampleRate, wav.channels,
                           std::move(wav.samples));
  }
  Log::normal("Sounds: clip '" + entry.name() + "': no " + file + " in " + (c.dir / kSoundDir).string() +
              " or the sounds the build made; it plays its recipe");
  return nullptr;
}

}  // namespace

// Hands a loaded clip its recipe, made into samples when first asked for.
class AudioClipCatalog {
 public:
  static void attach(const AudioClip& clip, std::shared_ptr<const SynthRecipe> recipe) {
    clip.recipe_ = std::move(recipe);
  }
};

// Gives null for an unknown name. The first load of a clip settles where its samples come from;
// later loads find nothing left in files or recipes and return the stored clip.
std::shared_ptr<const AudioClip> AudioClip::load(const std::string& name) {
  Catalog& c = catalog();
  // A front end or test that points the content folder elsewhere gets that folder's clips.
  if (!c.loaded || c.dir != Content::dir()) readCatalog(c);
  auto it = c.clips.find(name);
  if (it == c.clips.end()) return nullptr;
  // Neither fill was handed out before, so the entry can still be replaced.
  if (auto f = c.files.find(name); f != c.files.end()) {
    std::shared_ptr<const AudioClip> filled = clipFromFile(c, *it->second, f->second);
    // Erased whether or not the read worked, so a failure is logged once. It has to follow the
    // call above, which still uses the entry.
    c.files.erase(f);
    if (filled) {
      it->second = std::move(filled);
      // Without this the block below would replace the clip just filled from its file with one
      // that plays the recipe.
      c.recipes.erase(name);
    }
  }
  if (auto r = c.recipes.find(name); r != c.recipes.end()) {
    // Refers into the clip that it->second owns, so the new clip must be complete before the
    // assignment below releases the old one.
    const AudioClip& a = *it->second;
    std::shared_ptr<const AudioClip> withRecipe =
        make(a.name(), a.length(), a.loop(), a.sampleRate(), a.channels());
    AudioClipCatalog::attach(*withRecipe, std::make_shared<const SynthRecipe>(std::move(r->second)));
    it->second = std::move(withRecipe);
    c.recipes.erase(r);
  }
  return it->second;
}

// Moving the recipe out leaves recipe_ null, so the synthesis runs once and later calls return the
// stored samples. Although const, the first call writes to the clip, so it must not overlap a call
// from another thread.
const std::vector<float>& AudioClip::samples() const {
  if (recipe_) {
    std::shared_ptr<const SynthRecipe> recipe = std::move(recipe_);
    samples_ = synthesize(*recipe, length_, sampleRate_, channels_, loop_);
  }
  return samples_;
}

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, float lengthSeconds, bool loop,
                                                 int sampleRate, int channels, std::vector<float> samples) {
  // NaN is not below 0, so it needs the separate finite test. A length of 0 is accepted here,
  // though the sound list demands more than 0.
  if (!std::isfinite(lengthSeconds) || lengthSeconds < 0)
    throw std::invalid_argument("AudioClip '" + name + "': length must be finite and not negative, got " +
                                std::to_string(lengthSeconds));
  if (sampleRate < 1)
    throw std::invalid_argument("AudioClip '" + name + "': sample rate must be at least 1 Hz, got " +
                                std::to_string(sampleRate));
  if (channels != 1 && channels != 2)
    throw std::invalid_argument("AudioClip '" + name + "': channels must be 1 or 2, got " +
                                std::to_string(channels));
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->length_ = lengthSeconds;
  clip->loop_ = loop;
  clip->sampleRate_ = sampleRate;
  clip->channels_ = channels;
  clip->samples_ = std::move(samples);
  return clip;
}

}  // namespace kestrel
